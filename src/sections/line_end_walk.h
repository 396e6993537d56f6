// A walk over the lines of a section that finds every line end by a bit scan
// of the line-end mask of the 64-byte block it lies in: the block is
// classified once, however many lines end in it, and nothing else of the
// line is looked at unless the caller does. For sections whose lines are
// mostly counted rather than read ([Events], where storyboard lines are the
// bulk).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/lines.h"
#include "simd/block.h"

namespace zarn {

// The line ends of the 64 bytes at `base`, bit i for byte i; bytes at and
// past `end` count as none. Never reads at or past `end`.
inline uint64_t zarn_block_line_ends(const uint8_t* base, const uint8_t* end) {
    return simd::classify64_bounded(base, end).line_ends;
}

// Calls `on_line(line)` for every line from `body` (before `end`) on, as
// zarn_find_line_end gives them, until it returns false; returns the start
// of the line it stopped at, or `end`.
template <typename OnLine>
const uint8_t* zarn_walk_line_ends(const uint8_t* body, const uint8_t* end, OnLine on_line) {
    const uint8_t* p = body;
    if (p >= end) return p;
    const uint8_t* base = p;
    uint64_t ends = zarn_block_line_ends(base, end);
    while (p < end) {
        // A terminator pair may end one byte into the next block.
        if (p - base >= 64) {
            base += 64;
            ends = zarn_block_line_ends(base, end);
        }
        const uint8_t* terminator = end;
        uint64_t ahead = ends & (~uint64_t{0} << (p - base));
        while (ahead == 0 && end - base > 64) {
            base += 64;
            ends = zarn_block_line_ends(base, end);
            ahead = ends;
        }
        if (ahead != 0) terminator = base + __builtin_ctzll(ahead);
        const uint8_t* next = terminator < end ? zarn_after_terminator(terminator, end) : end;
        if (!on_line(zarn_line{static_cast<size_t>(terminator - p), p, next})) return p;
        p = next;
    }
    return p;
}

}  // namespace zarn
