// Placeholder until the colour reader lands: colour lines are passed over.
#include "sections/sections.h"

namespace zarn {

void zarn_parse_colour_line(zarn_colour_state*, size_t, const uint8_t*) {}

}  // namespace zarn
