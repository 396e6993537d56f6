// Placeholder until the block decoders land: every line and every point is
// left to the general reading.
#include "sections/hit_object_fast.h"

namespace zarn {

bool zarn_decode_leading_fields_fast(const zarn_hit_object_line&, zarn_leading_fields*) { return false; }

zarn_fast_points zarn_decode_points_fast(const uint8_t*, const uint8_t*) { return {0, {}, nullptr}; }

}  // namespace zarn
