// One line of the [HitObjects] section, found from the 32-byte block that
// begins at the line. The masks of that block are what the fast decoding of
// the leading fields works from, so the walk derives them for every line.
#pragma once

#include <bit>
#include <cstdint>

#include "base/lines.h"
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

// The line at `start`, which lies before `text_end`. Inline: the walk calls
// it for every line and keeps the masks in registers.
inline zarn_hit_object_line zarn_read_hit_object_line(const uint8_t* start, const uint8_t* text_end) {
    zarn_hit_object_line line;
    line.start = start;
    const bool whole_block = text_end - start >= 32;
    line.block = whole_block ? simd::load32(start) : simd::load32_bounded(start, text_end);
    line.line_end_mask = simd::eq_either_mask32(line.block, '\r', '\n');
    line.comma_mask = simd::eq_mask32(line.block, ',');
    line.not_digit_mask = simd::not_digit_mask32(line.block);

    // Where the text allows, the terminators of the next block are looked
    // for as well, without waiting to see whether this block has one: most
    // lines end within 64 bytes, so the branch below is rarely wrong
    // whatever the kinds of the lines in turn. The zeros past the text end
    // are no terminators, so a terminator found is real.
    uint64_t ends = line.line_end_mask;
    const uint8_t* searched_to = start + 32;
    if (text_end - start >= 64) {
        ends |= uint64_t{simd::eq_either_mask32(simd::load32(start + 32), '\r', '\n')} << 32;
        searched_to = start + 64;
    }
    if (ends != 0) {
        line.end = start + std::countr_zero(ends);
        line.next = zarn_after_terminator(line.end, text_end);
    } else if (whole_block) {
        // A longer line: the search goes on 32 bytes at a time.
        const zarn_line rest = zarn_find_line_end(searched_to, text_end);
        line.end = rest.start + rest.length;
        line.next = rest.next;
    } else {
        line.end = text_end;
        line.next = text_end;
    }
    return line;
}

}  // namespace zarn
