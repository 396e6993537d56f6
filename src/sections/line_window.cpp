/*
 * Loads a line's first 64 bytes as four 16-byte blocks and marks its terminators and commas as bit
 * masks. zarn_window_line then takes the line end from the lowest terminator bit, searching past
 * the window only when it holds none.
 */
#include "sections/line_window.h"

#include <cstring>

namespace zarn {

zarn_line_window zarn_load_line_window(const uint8_t* line, const uint8_t* end) {
    zarn_line_window window;
    const size_t available = static_cast<size_t>(end - line);
    if (available >= zarn_window_size) {
        for (int i = 0; i < 4; ++i) window.blocks[i] = simd::load16(line + 16 * i);
    } else {
        // The tail of the text: a bounded copy, the rest zero (never a
        // terminator or a comma).
        alignas(16) uint8_t buffer[zarn_window_size] = {};
        // The zero fill keeps bytes past `end` out of both masks.
        std::memcpy(buffer, line, available);
        for (int i = 0; i < 4; ++i) window.blocks[i] = simd::load16(buffer + 16 * i);
    }
    window.line_ends = zarn_window_lanes(window.blocks, [](simd::v16 b) { return simd::eq_either(b, '\r', '\n'); });
    window.commas = zarn_window_lanes(window.blocks, [](simd::v16 b) { return simd::cmpeq(b, simd::splat(',')); });
    return window;
}

zarn_line zarn_window_line(const zarn_line_window& window, const uint8_t* line, const uint8_t* end) {
    if (window.line_ends == 0) {
        // No terminator and the text ends within the window: the line runs to `end`, e.g. 40 bytes
        // left gives length 40.
        if (end - line <= static_cast<ptrdiff_t>(zarn_window_size)) {
            return {static_cast<size_t>(end - line), line, end};
        }
        // The window's 64 bytes hold no terminator, so the search resumes at byte 64 and their
        // count is added.
        const zarn_line rest = zarn_find_line_end(line + zarn_window_size, end);
        return {zarn_window_size + rest.length, line, rest.next};
    }
    // The lowest set bit is the first terminator: bit 12 gives length 12.
    const size_t length = static_cast<size_t>(__builtin_ctzll(window.line_ends));
    return {length, line, zarn_after_terminator(line + length, end)};
}

}  // namespace zarn
