// The correctly rounded conversion behind the decimal scanners: a thin
// adapter over fast_float's from_chars in the general format.
//
// The fast_float release we build with reports invalid text but not a result
// out of range, so the adapter tells the two range cases apart itself: a
// finite decimal text whose value came out infinite overflowed and fails; one
// that came out zero underflowed and is accepted as that (signed) zero.
// from_chars takes a leading '-' but not a '+'; the scanners step over a '+'
// themselves before calling it.
#pragma once

#include <cmath>
#include <cstdint>
#include <system_error>

#include <fast_float/fast_float.h>

namespace zarn {

// Converts the number at `p` (a '-', a digit, '.', or one of the words inf,
// infinity, nan, nan(...)) into `out`. Returns the position after it, or `p`
// when there is no number or the value overflows.
template <typename T>
const uint8_t* convert_decimal(const uint8_t* p, const uint8_t* end, T* out) {
    T value;
    const auto result = fast_float::from_chars(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end),
                                               value, fast_float::chars_format::general);
    if (result.ec != std::errc()) return p;
    *out = value;
    if (std::isinf(value)) {
        // An infinity: accepted only when the text spells it as a word.
        const uint8_t first = *p == '-' ? p[1] : *p;
        if ((first | 0x20) != 'i') return p;
    }
    return reinterpret_cast<const uint8_t*>(result.ptr);
}

}  // namespace zarn
