// The [TimingPoints] section walk.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// Walks the lines from `body` (the line after the header) to the next
// section header line, whose start it returns, or to `end`. Records go to
// the index given by `*timing_count`, never at or beyond the capacity held
// in the result's count word.
const uint8_t* zarn_parse_timing_points(zarn_result* result, uint64_t* timing_count, const uint8_t* body,
                                        const uint8_t* end, int32_t time_offset);

}  // namespace zarn
