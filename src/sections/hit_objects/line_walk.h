// The [HitObjects] section walk.
#pragma once

#include <cstdint>

#include "sections/hit_objects/counts.h"
#include "zarn.h"

namespace zarn {

// Walks the lines from `body` (the line after the header) to the next
// section header line, whose start it returns, or to `end`. Records go to
// the indexes given by `counts`, never at or beyond the capacities held in
// the result's count words.
const uint8_t* zarn_parse_hit_objects(zarn_result* result, zarn_hit_object_counts* counts, const uint8_t* body,
                                      const uint8_t* end, int32_t time_offset);

}  // namespace zarn
