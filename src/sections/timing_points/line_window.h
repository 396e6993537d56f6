// The first 64 bytes of a list line as structural masks, cut out of the
// masks of the 64-byte blocks of its section: the walk classifies each block
// once, however many lines start in it. The timing point walk finds a line's
// end from the window, and its fast path cuts the fields out of it. (The
// event walk, which reads little of most lines, needs only the line ends:
// line_end_walk.h.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/lines.h"
#include "simd/block.h"

namespace zarn {

inline constexpr size_t zarn_window_size = 64;

struct zarn_line_window {
    // Bit i describes byte i from the line start; bytes past the text end
    // count as zero bytes (no terminator, no comma, no digit).
    uint64_t line_ends;   // CR or LF
    uint64_t commas;      // ','
    uint64_t not_digits;  // anything but '0'..'9'
};

// The blocks of a section as its walk goes through them: the masks of the
// block at `base` and of the one after it, in the window's terms (bit i is
// byte i of the block). Only these three are kept, so that the
// classification computes no other.
struct zarn_section_blocks {
    const uint8_t* base;
    const uint8_t* end;  // the text end
    zarn_line_window current;
    zarn_line_window next;
};

// The blocks from `at` (before `end`); never reads at or past `end`.
zarn_section_blocks zarn_start_section_blocks(const uint8_t* at, const uint8_t* end);

// Moves on to the block after the current one.
void zarn_next_section_block(zarn_section_blocks* blocks);

// The window of the line at `line`, which lies at or after the current
// block: the two blocks' words shifted to the line start. The walk only
// moves forward, so a block is left behind once no line starts in it.
inline zarn_line_window zarn_window_at(zarn_section_blocks* blocks, const uint8_t* line) {
    if (line - blocks->base >= 64) {
        if (line - blocks->base < 128) {
            zarn_next_section_block(blocks);
        } else {
            *blocks = zarn_start_section_blocks(line, blocks->end);  // after a long line
        }
    }
    const unsigned shift = static_cast<unsigned>(line - blocks->base);
    // The high word moves up by 64 - shift in two steps, so that a shift of
    // 0 moves it out whole.
    const auto join = [shift](uint64_t low, uint64_t high) { return (low >> shift) | ((high << 1) << (63 - shift)); };
    const zarn_line_window& c = blocks->current;
    const zarn_line_window& n = blocks->next;
    return {join(c.line_ends, n.line_ends), join(c.commas, n.commas), join(c.not_digits, n.not_digits)};
}

// The line at `line` (as zarn_find_line_end gives it), taken from the window
// when its terminator lies inside it, else searched on from the window's end.
zarn_line zarn_window_line(const zarn_line_window& window, const uint8_t* line, const uint8_t* end);

// Walks the lines of a list section from `body` window by window, up to the
// next header line or `end`; blank and comment lines are passed over, and
// `on_data(window, line, data)` takes every data line, `data` being where
// its text begins. Returns where the walk stopped.
template <typename OnData>
const uint8_t* zarn_walk_window_lines(const uint8_t* body, const uint8_t* end, OnData on_data) {
    const uint8_t* p = body;
    if (p >= end) return p;
    zarn_section_blocks blocks = zarn_start_section_blocks(p, end);
    while (p < end) {
        const zarn_line_window window = zarn_window_at(&blocks, p);
        const zarn_line line = zarn_window_line(window, p, end);
        if (line.length != 0) {
            // A line that begins with a digit is a data line from its first
            // byte; the window says so without reading the byte.
            const zarn_classified_line kind = (window.not_digits & 1) == 0
                                                  ? zarn_classified_line{zarn_line_kind::data, line.start}
                                                  : zarn_classify_list_line(line.length, line.start);
            if (kind.kind == zarn_line_kind::header) break;
            if (kind.kind == zarn_line_kind::data) on_data(window, line, kind.data);
        }
        p = line.next;
    }
    return p;
}

// Bits 0 .. length-1 set (all 64 for a length of 64 or more).
inline uint64_t zarn_low_bits(size_t length) {
    return length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
}

}  // namespace zarn
