// The decimal scanners: blank and sign rules, limits and NaN rules around one
// correctly rounded conversion.
#include "scan/decimal_scan.h"

#include <cmath>
#include <limits>

#include "scan/blanks.h"
#include "scan/decimal_conversion.h"

namespace zarn {

namespace {

// A '+' is stepped over here because the conversion does not take it; it
// must be followed by something other than a second sign.
template <typename T>
const uint8_t* read_decimal(const uint8_t* p, const uint8_t* end, T* out) {
    if (p == end) return p;
    const uint8_t* from = p;
    if (*p == '+') {
        from = p + 1;
        if (from == end || *from == '+' || *from == '-') return p;
    }
    const uint8_t* const next = convert_decimal(from, end, out);
    return next == from ? p : next;
}

template <typename T>
bool within_limit(T value, T limit) {
    return std::fabs(value) <= limit;  // false for NaN
}

bool is_nan_word(const uint8_t* p) {
    return (p[0] | 0x20) == 'n' && (p[1] | 0x20) == 'a' && (p[2] | 0x20) == 'n';
}

}  // namespace

const uint8_t* zarn_scan_double(const uint8_t* p, const uint8_t* end, double* out) {
    const uint8_t* const start = skip_spaces_and_tabs(p, end);
    const uint8_t* const next = read_decimal(start, end, out);
    return next == start ? p : next;
}

const uint8_t* zarn_scan_double_limited(const uint8_t* p, const uint8_t* end, double* out, double limit) {
    const uint8_t* const start = skip_blanks(p, end);
    double value;
    const uint8_t* const next = read_decimal(start, end, &value);
    if (next == start) return p;
    *out = value;
    if (!within_limit(value, limit)) return p;
    return skip_blanks(next, end);
}

const uint8_t* zarn_scan_double_or_nan(const uint8_t* p, const uint8_t* end, double* out) {
    const uint8_t* word = skip_blanks(p, end);
    if (word < end && (*word == '+' || *word == '-')) ++word;
    if (end - word >= 3 && is_nan_word(word)) {
        *out = std::numeric_limits<double>::quiet_NaN();
        return skip_blanks(word + 3, end);
    }
    return zarn_scan_double_limited(p, end, out, 2147483647.0);
}

const uint8_t* zarn_scan_float_limited(const uint8_t* p, const uint8_t* end, float* out, float limit) {
    const uint8_t* const start = skip_blanks(p, end);
    float value;
    const uint8_t* const next = read_decimal(start, end, &value);
    if (next == start) return p;
    *out = value;
    if (!within_limit(value, limit)) return p;
    return skip_blanks(next, end);
}

}  // namespace zarn
