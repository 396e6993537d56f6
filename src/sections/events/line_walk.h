// The [Events] section walk.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// Walks the lines from `body` (the line after the header) to the next
// section header line, whose start it returns, or to `end`. Break periods go
// to the index given by `*break_count`, never at or beyond the capacity held
// in the result's count word.
const uint8_t* zarn_parse_events(zarn_result* result, uint64_t* break_count, const uint8_t* body,
                                 const uint8_t* end, int32_t time_offset);

}  // namespace zarn
