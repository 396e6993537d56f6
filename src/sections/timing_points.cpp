// Placeholder until this section parser lands: the section is passed over.
#include "engine/lines.h"
#include "sections/sections.h"

namespace zarn {

const uint8_t* zarn_parse_timing_points(zarn_result*, uint64_t*, const uint8_t* body, const uint8_t* end, int32_t) {
    return zarn_find_section_header(body, end);
}

}  // namespace zarn
