#include "sections/line_window.h"

#include <cstring>

namespace zarn {

namespace {

uint64_t window_mask(const simd::v16 (&blocks)[4], uint8_t c1, uint8_t c2) {
    const uint64_t low = simd::movemask_pair(simd::eq_either(blocks[0], c1, c2), simd::eq_either(blocks[1], c1, c2));
    const uint64_t high = simd::movemask_pair(simd::eq_either(blocks[2], c1, c2), simd::eq_either(blocks[3], c1, c2));
    return low | (high << 32);
}

}  // namespace

zarn_line_window zarn_load_line_window(const uint8_t* line, const uint8_t* end) {
    zarn_line_window window;
    const size_t available = static_cast<size_t>(end - line);
    if (available >= zarn_window_size) {
        for (int i = 0; i < 4; ++i) window.blocks[i] = simd::load16(line + 16 * i);
    } else {
        // The tail of the text: a bounded copy, the rest zero (never a
        // terminator or a comma).
        alignas(16) uint8_t buffer[zarn_window_size] = {};
        std::memcpy(buffer, line, available);
        for (int i = 0; i < 4; ++i) window.blocks[i] = simd::load16(buffer + 16 * i);
    }
    window.line_ends = window_mask(window.blocks, '\r', '\n');
    window.commas = window_mask(window.blocks, ',', ',');
    return window;
}

zarn_line zarn_window_line(const zarn_line_window& window, const uint8_t* line, const uint8_t* end) {
    if (window.line_ends == 0) {
        if (end - line <= static_cast<ptrdiff_t>(zarn_window_size)) {
            return {static_cast<size_t>(end - line), line, end};
        }
        const zarn_line rest = zarn_find_line_end(line + zarn_window_size, end);
        return {zarn_window_size + rest.length, line, rest.next};
    }
    const size_t length = static_cast<size_t>(__builtin_ctzll(window.line_ends));
    const uint8_t* next = line + length + 1;
    if (line[length] == '\r' && next < end && *next == '\n') ++next;
    return {length, line, next};
}

}  // namespace zarn
