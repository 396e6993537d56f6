// The first 64 bytes of a list line, compared once: one bit per byte for the
// line terminators and one for the commas. The timing point and event walks
// find a line's end from it, the event walk its first comma, and the timing
// point fast path cuts its fields out of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/lines.h"
#include "simd/block.h"

namespace zarn {

inline constexpr size_t zarn_window_size = 64;

struct zarn_line_window {
    simd::v16 blocks[4];  // bytes from the line start; zero past the text end
    uint64_t line_ends;   // bit i: byte i is CR or LF
    uint64_t commas;      // bit i: byte i is ','
};

// One bit per byte of the window for the lanes that `lanes` marks.
template <typename Lanes>
inline uint64_t zarn_window_lanes(const simd::v16 (&blocks)[4], Lanes lanes) {
    const uint64_t low = simd::movemask_pair(lanes(blocks[0]), lanes(blocks[1]));
    const uint64_t high = simd::movemask_pair(lanes(blocks[2]), lanes(blocks[3]));
    return low | (high << 32);
}

// Loads the window at `line`; never reads at or past `end`.
zarn_line_window zarn_load_line_window(const uint8_t* line, const uint8_t* end);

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
    while (p < end) {
        const zarn_line_window window = zarn_load_line_window(p, end);
        const zarn_line line = zarn_window_line(window, p, end);
        if (line.length != 0) {
            const zarn_classified_line kind = zarn_classify_list_line(line.start, line.length);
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
