// Loads for the block decoders of hit object text that may read past the end
// of the line, up to the end of the text, but use nothing beyond the line:
// bytes past the line end are zero in a word and outside `inside` in a block.
// Near the end of the text they fall back to bounded copies.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/digit_words.h"
#include "simd/block.h"

namespace zarn {

struct zarn_line_block {
    simd::v32 bytes;  // past the text end: zero; between line and text end: as in the text
    uint32_t inside;  // bit i: byte i lies before the line end
};

// The block at `p` (before `line_end`, which is at or before `text_end`).
inline zarn_line_block zarn_load_line_block(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end) {
    const ptrdiff_t in_line = line_end - p;
    // Without a branch: whether a line ends within the block is data.
    const uint32_t inside = static_cast<uint32_t>((uint64_t{1} << std::min<ptrdiff_t>(in_line, 32)) - 1);
    if (text_end - p >= 32) return {simd::load32(p), inside};
    return {simd::load32_bounded(p, line_end), inside};
}

// The eight bytes at `p`; those at and past `line_end` read as zero.
inline uint64_t zarn_load_line_word(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end) {
    if (text_end - p < 8) return load_word(p, line_end);
    uint64_t word;
    std::memcpy(&word, p, 8);
    // Without a branch: 8 * min(in_line, 8) bytes' worth of bits kept, all
    // 64 of them when the shift wraps to 0.
    const unsigned kept = 8 * static_cast<unsigned>(std::min<ptrdiff_t>(line_end - p, 8));
    return word & (((uint64_t{1} << (kept & 63)) - 1) | (uint64_t{0} - (kept >> 6)));
}

}  // namespace zarn
