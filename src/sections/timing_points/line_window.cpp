/*
 * Keeps the masks of two neighbouring 64-byte blocks of a section, so that a line window can be
 * cut from them, and finds a line's end from its window. Starting classifies the first block and
 * the next; moving on classifies only the new next block.
 */
#include "sections/timing_points/line_window.h"

#include <bit>

namespace zarn {

namespace {

// The masks of the block `offset` bytes after `base`, or those of zero bytes
// when the text ends before it.
zarn_line_window block_masks(const uint8_t* base, ptrdiff_t offset, const uint8_t* end) {
    // With no byte of the block before the text end, the masks are those of zero bytes: no
    // terminator, no comma, all bits not digits.
    if (end - base <= offset) return {0, 0, ~uint64_t{0}};
    const simd::structural_masks masks = simd::classify64_bounded(base + offset, end);
    return {masks.line_ends, masks.commas, masks.not_digits};
}

}  // namespace

zarn_section_blocks zarn_start_section_blocks(const uint8_t* at, const uint8_t* end) {
    return {at, end, block_masks(at, 0, end), block_masks(at, 64, end)};
}

void zarn_next_section_block(zarn_section_blocks* blocks) {
    blocks->base += 64;
    blocks->current = blocks->next;
    blocks->next = block_masks(blocks->base, 64, blocks->end);
}

zarn_line zarn_window_line(const zarn_line_window& window, const uint8_t* line, const uint8_t* end) {
    // No terminator within 64 bytes: the line ends at the text end, or the search goes on from
    // byte 64, so a 100-byte line adds a 36-byte rest.
    if (window.line_ends == 0) {
        if (end - line <= static_cast<ptrdiff_t>(zarn_window_size)) {
            return {static_cast<size_t>(end - line), line, end};
        }
        const zarn_line rest = zarn_find_line_end(line + zarn_window_size, end);
        return {zarn_window_size + rest.length, line, rest.next};
    }
    // The first CR or LF bit is the line length.
    const size_t length = static_cast<size_t>(std::countr_zero(window.line_ends));
    return {length, line, zarn_after_terminator(line + length, end)};
}

}  // namespace zarn
