// One line of the [HitObjects] section, found from the 32-byte block that
// begins at the line. The masks of that block are what the fast decoding of
// the leading fields works from, so the walk derives them for every line.
#pragma once

#include <cstdint>

#include "simd/block.h"

namespace zarn {

struct zarn_hit_object_line {
    const uint8_t* start;  // first byte of the line
    const uint8_t* end;    // its CR or LF, or the text end
    const uint8_t* next;   // first byte after the terminator (CR LF is one)
    // The 32 bytes from `start`; where the text ends sooner, the bytes past
    // its end read as 0 (they are never loaded). The block may run past the
    // line end: the masks describe the whole block, and bit i is byte i.
    simd::v32 block;
    uint32_t line_end_mask;   // CR or LF
    uint32_t comma_mask;      // ','
    uint32_t not_digit_mask;  // anything but '0'..'9' (the zeros past the text end too)
};

// The line at `start`, which lies before `text_end`.
zarn_hit_object_line zarn_read_hit_object_line(const uint8_t* start, const uint8_t* text_end);

}  // namespace zarn
