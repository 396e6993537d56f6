// The fast path of the decimal scanners for plain numbers: an optional sign,
// digits and at most one '.', no exponent. It is exact by its bounds: a
// mantissa of at most 2^53 (2^24 for single precision) and a power of ten
// that the format holds exactly, so one correctly rounded division gives the
// correctly rounded value that the general conversion would give; a whole
// number is rounded once by the integer conversion. When a
// bound is not met the path gives up and the caller takes the general path.
#pragma once

#include <cstdint>

#include "scan/digit_words.h"

namespace zarn {

// Exactly representable powers of ten, 10^0 .. 10^18.
inline constexpr double exact_powers_of_ten_f64[19] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
// Exactly representable in single precision: 10^0 .. 10^10.
inline constexpr float exact_powers_of_ten_f32[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

struct plain_decimal {
    const uint8_t* next;     // after the number; null when the path gave up
    uint64_t mantissa;       // the digits as one integer
    unsigned fraction_digits;
    bool negative;
};

// Reads [sign] digits [. digits] at `p`, at most 18 digits in all, not
// followed by 'e' or 'E'. A '.' without digits after it ends the number
// after the '.'.
inline plain_decimal read_plain_decimal(const uint8_t* p, const uint8_t* end) {
    constexpr unsigned max_digits = 18;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    word_digit_run run = read_digit_words({p, 0, 0}, end, max_digits);
    unsigned fraction_digits = 0;
    if (run.next < end && *run.next == '.' && run.digits <= max_digits) {
        const unsigned integer_digits = run.digits;
        ++run.next;
        run = read_digit_words(run, end, max_digits);
        fraction_digits = run.digits - integer_digits;
    }
    if (run.digits == 0 || run.digits > max_digits) return {nullptr, 0, 0, false};
    if (run.next < end && (*run.next | 0x20) == 'e') return {nullptr, 0, 0, false};
    return {run.next, run.value, fraction_digits, negative};
}

// The double value of a plain decimal, or false when it has a fraction and
// its mantissa is beyond 2^53. A whole number of up to 18 digits is converted
// directly, which rounds it once, to nearest.
inline bool plain_decimal_to_double(const plain_decimal& number, double* out) {
    double value;
    if (number.fraction_digits == 0) {
        value = static_cast<double>(static_cast<int64_t>(number.mantissa));
    } else {
        if (number.mantissa > (uint64_t{1} << 53)) return false;
        value = static_cast<double>(number.mantissa) / exact_powers_of_ten_f64[number.fraction_digits];
    }
    *out = number.negative ? -value : value;
    return true;
}

// The float value of a plain decimal, or false when it has a fraction and its
// mantissa is beyond 2^24 or its divisor beyond 10^10.
inline bool plain_decimal_to_float(const plain_decimal& number, float* out) {
    float value;
    if (number.fraction_digits == 0) {
        value = static_cast<float>(static_cast<int64_t>(number.mantissa));
    } else {
        if (number.mantissa > (uint64_t{1} << 24) || number.fraction_digits > 10) return false;
        value = static_cast<float>(number.mantissa) / exact_powers_of_ten_f32[number.fraction_digits];
    }
    *out = number.negative ? -value : value;
    return true;
}

}  // namespace zarn
