// The [Colours] section: one line at a time, handed over by the document
// walk. Combo colours go to the index given by the running count, never at
// or beyond the capacity held in the result's count word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zarn.h"

namespace zarn {

// What the colour loop hands to every colour line.
struct zarn_colour_state {
    zarn_result* result;
    uint64_t* colour_count;
};

void zarn_parse_colour_line(zarn_colour_state* state, size_t length, const uint8_t* line);

}  // namespace zarn
