// A walk over the lines of a section that finds every line end by a bit scan
// of the line-end mask of the 64-byte block it lies in: the block is
// classified once, however many lines end in it, and nothing else of the
// line is looked at unless the caller does. For sections whose lines are
// mostly counted rather than read ([Events], where storyboard lines are the
// bulk).
#pragma once

#include <bit>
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

// Calls `on_line(start, stop)` for every non-empty line from `body` (before
// `end`) on, [start, stop) being the line without its terminator, until it
// returns false; returns the start of the line it stopped at, or `end`.
// Every CR and every LF ends a run of bytes: the empty run between the two
// bytes of a CR LF pair is no line, and neither is a blank line, so each
// line end costs one bit scan and no look at the byte after it.
template <typename OnLine>
const uint8_t* zarn_walk_line_ends(const uint8_t* body, const uint8_t* end, OnLine on_line) {
    const uint8_t* line = body;
    const size_t length = body < end ? static_cast<size_t>(end - body) : 0;
    for (size_t offset = 0; offset < length; offset += 64) {
        const uint8_t* base = body + offset;
        for (uint64_t ends = zarn_block_line_ends(base, end); ends != 0; ends &= ends - 1) {
            const uint8_t* terminator = base + std::countr_zero(ends);
            if (terminator != line && !on_line(line, terminator)) return line;
            line = terminator + 1;
        }
    }
    if (line < end && !on_line(line, end)) return line;
    return end;
}

}  // namespace zarn
