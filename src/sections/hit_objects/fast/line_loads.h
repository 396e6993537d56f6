// The word load of the decoders of hit object text: it may read past the end
// of the line, up to the end of the text, but the bytes past the line end
// read as zero. Near the end of the text it falls back to a bounded copy.
// (Their 32-byte blocks come from simd::load32_in_range.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/swar.h"

namespace zarn {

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
