// The list section parsers. Each walks its own lines from `body` (the line
// after the header) to the next section header line, which it returns the
// start of, or to `end`. Records go to the index given by the running count,
// never at or beyond the capacity held in the result's count word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sections/hit_objects/counts.h"
#include "zarn.h"

namespace zarn {

const uint8_t* zarn_parse_events(zarn_result* result, uint64_t* break_count, const uint8_t* body,
                                 const uint8_t* end, int32_t time_offset);

const uint8_t* zarn_parse_timing_points(zarn_result* result, uint64_t* timing_count, const uint8_t* body,
                                        const uint8_t* end, int32_t time_offset);

// What the colour loop hands to every colour line.
struct zarn_colour_state {
    zarn_result* result;
    uint64_t* colour_count;
};

void zarn_parse_colour_line(zarn_colour_state* state, size_t length, const uint8_t* line);

const uint8_t* zarn_parse_hit_objects(zarn_result* result, zarn_hit_object_counts* counts, const uint8_t* body,
                                      const uint8_t* end, int32_t time_offset);

}  // namespace zarn
