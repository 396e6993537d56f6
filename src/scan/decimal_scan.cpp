// The decimal scanners: blank and sign rules, limits and NaN rules around one
// correctly rounded conversion. Each scanner first tries the plain-number
// fast path inline and otherwise calls its general function.
#include "scan/decimal_scan.h"

#include <cmath>
#include <limits>

#include "base/config.h"
#include "scan/blanks.h"
#include "scan/decimal_conversion.h"
#include "scan/plain_decimal.h"
#include "simd/attributes.h"

namespace zarn {

namespace {

// A '+' is stepped over here because the conversion does not take it; it
// must be followed by something other than a second sign.
template <typename T>
const uint8_t* read_decimal_general(const uint8_t* p, const uint8_t* end, T* out) {
    if (p == end) return p;
    const uint8_t* from = p;
    if (*p == '+') {
        from = p + 1;
        if (from == end || *from == '+' || *from == '-') return p;
    }
    const uint8_t* const next = convert_decimal(from, end, out);
    return next == from ? p : next;
}

// The number at `p`: the plain path first, then the general one. Returns `p`
// when there is no number.
template <typename T>
const uint8_t* read_decimal(const uint8_t* p, const uint8_t* end, T* out) {
    if constexpr (zarn_fast_paths) {
        if (const uint8_t* next = read_plain_number(p, end, end, out)) return next;
    }
    return read_decimal_general(p, end, out);
}

template <typename T>
ZARN_ALWAYS_INLINE const uint8_t* finish_limited(const uint8_t* p, const uint8_t* next, const uint8_t* end,
                                                 T value, T* out, T limit) {
    *out = value;
    if (!(std::fabs(value) <= limit)) return p;  // also for NaN
    return skip_blanks(next, end);
}

// Reads a number after blanks, bounds its magnitude by `limit` and skips the
// blanks after it.
template <typename T>
ZARN_NOINLINE const uint8_t* scan_limited_general(const uint8_t* p, const uint8_t* end, T* out, T limit) {
    const uint8_t* const start = skip_blanks(p, end);
    T value;
    const uint8_t* const next = read_decimal(start, end, &value);
    if (next == start) return p;
    return finish_limited(p, next, end, value, out, limit);
}

template <typename T>
ZARN_ALWAYS_INLINE const uint8_t* scan_limited(const uint8_t* p, const uint8_t* end, const uint8_t* readable_end,
                                               T* out, T limit) {
    if constexpr (zarn_fast_paths) {
        if (p < end && *p > 0x20) {
            T value;
            if (const uint8_t* next = read_plain_number(p, end, readable_end, &value)) {
                return finish_limited(p, next, end, value, out, limit);
            }
        }
    }
    return scan_limited_general(p, end, out, limit);
}

// The plain path has been tried at `p`; spaces and tabs may stand before
// the number.
ZARN_NOINLINE const uint8_t* scan_double_general(const uint8_t* p, const uint8_t* end, double* out) {
    const uint8_t* const start = skip_spaces_and_tabs(p, end);
    const uint8_t* const next = read_decimal(start, end, out);
    return next == start ? p : next;
}

bool is_nan_word(const uint8_t* p) {
    return (p[0] | 0x20) == 'n' && (p[1] | 0x20) == 'a' && (p[2] | 0x20) == 'n';
}

}  // namespace

const uint8_t* zarn_scan_double(const uint8_t* p, const uint8_t* end, double* out) {
    if constexpr (zarn_fast_paths) {
        // Tried where the text starts, before any space or tab is passed over.
        if (const uint8_t* next = read_plain_number(p, end, end, out)) return next;
    }
    return scan_double_general(p, end, out);
}

const uint8_t* zarn_scan_double_limited(const uint8_t* p, const uint8_t* end, double* out, double limit) {
    return scan_limited(p, end, end, out, limit);
}

const uint8_t* zarn_scan_double_limited_in_text(const uint8_t* p, const uint8_t* end, const uint8_t* text_end,
                                                double* out, double limit) {
    return scan_limited(p, end, text_end, out, limit);
}

const uint8_t* zarn_scan_double_or_nan(const uint8_t* p, const uint8_t* end, double* out) {
    const uint8_t* word = skip_blanks(p, end);
    if (word < end && (*word == '+' || *word == '-')) ++word;
    if (end - word >= 3 && is_nan_word(word)) {
        *out = std::numeric_limits<double>::quiet_NaN();  // positive whatever the sign written
        return skip_blanks(word + 3, end);
    }
    return scan_limited(p, end, end, out, zarn_real_setting_limit);
}

const uint8_t* zarn_scan_float_limited(const uint8_t* p, const uint8_t* end, float* out, float limit) {
    return scan_limited(p, end, end, out, limit);
}

}  // namespace zarn
