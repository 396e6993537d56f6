// Blank skipping shared by the scanners. A blank is a space or 0x09..0x0D;
// the decimal scanner's leading skip of zarn_scan_double passes spaces and
// tabs only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/config.h"
#include "base/lines.h"
#include "simd/attributes.h"
#include "simd/block.h"

namespace zarn {

// Passes over the blanks at `p`, one at a time or, for a long run, in aligned
// 16-byte blocks: the block path is taken only when at least one whole block
// lies after the bytes before the first 16-byte boundary.
ZARN_NOINLINE inline const uint8_t* skip_blank_run(const uint8_t* p, const uint8_t* end) {
    if constexpr (zarn_fast_paths) {
        const size_t to_boundary = static_cast<size_t>(-reinterpret_cast<uintptr_t>(p) & 15);
        if (static_cast<size_t>(end - p) >= std::max<size_t>(24, to_boundary + 17)) {
            for (const uint8_t* boundary = p + to_boundary; p < boundary; ++p) {
                if (!is_blank(*p)) return p;
            }
            for (; end - p >= 16; p += 16) {
                const uint16_t blanks = simd::movemask16(simd::blank_lanes(simd::load16(p)));
                if (blanks != 0xFFFF) {
                    return p + std::countr_zero(static_cast<unsigned>(static_cast<uint16_t>(~blanks)));
                }
            }
        }
    }
    while (p < end && is_blank(*p)) ++p;
    return p;
}

// First byte at or after `p` that is not a blank, or `end`.
ZARN_ALWAYS_INLINE const uint8_t* skip_blanks(const uint8_t* p, const uint8_t* end) {
    if (p >= end || *p > 0x20) return p;  // the usual case: nothing to skip
    return skip_blank_run(p, end);
}

// First byte at or after `p` that is neither a space nor a tab, or `end`.
inline const uint8_t* skip_spaces_and_tabs(const uint8_t* p, const uint8_t* end) {
    while (p < end && is_space_or_tab(*p)) ++p;
    return p;
}

}  // namespace zarn
