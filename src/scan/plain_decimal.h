// The fast path of the decimal scanners for plain numbers: an optional sign,
// digits and at most one '.', no exponent. It is exact by its bounds: a
// mantissa of at most 2^53 (2^24 for single precision) and a power of ten
// that the format holds exactly, so one correctly rounded division gives the
// correctly rounded value that the general conversion would give; a whole
// number is rounded once by the integer conversion. When a bound is not met
// the path gives up and the caller takes the general path.
//
// The end of the number is found from masks of whole words, so that the
// position where the next field starts depends on few steps; the digit values
// are combined beside that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "scan/always_inline.h"
#include "scan/digit_words.h"

namespace zarn {

// Exactly representable powers of ten, 10^0 .. 10^19.
inline constexpr double exact_powers_of_ten_f64[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
// Exactly representable in single precision: 10^0 .. 10^10.
inline constexpr float exact_powers_of_ten_f32[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

struct plain_decimal {
    const uint8_t* next;  // after the number; null when the path gave up
    uint64_t mantissa;    // the digits as one integer
    unsigned fraction_digits;
    bool negative;
};

inline constexpr plain_decimal not_plain{nullptr, 0, 0, false};

// Reads [sign] digits [. digits] at `p` (before `end`): at most seven digits
// before the '.' and sixteen in all, not followed by 'e' or 'E'. A '.'
// without digits after it ends the number after the '.'.
//
// Up to three words are loaded from the first digit. The end of the number
// comes from their non-digit flags alone; for the value the '.' is cut out
// of the words, which leaves the digits as one run of up to two words.
inline constexpr unsigned max_plain_digits = 16;
static_assert(max_plain_digits < std::size(exact_powers_of_ten_f64), "every fraction length has its divisor");

ZARN_ALWAYS_INLINE plain_decimal read_plain_decimal(const uint8_t* p, const uint8_t* end) {
    constexpr unsigned max_digits = max_plain_digits;
    if (p >= end) return not_plain;
    const bool negative = *p == '-';
    p += (*p == '-') | (*p == '+');
    const uint64_t first = load_word(p, end);
    const uint64_t first_stops = non_digit_flags(first);
    if (first_stops == 0) return not_plain;
    const unsigned integer_digits = first_flagged_byte(first_stops);
    // The byte after the digits comes from the word (a zero past the end).
    if (static_cast<uint8_t>(first >> (8 * integer_digits)) != '.') {
        const uint8_t* const next = p + integer_digits;
        if (integer_digits == 0 || (next < end && (*next | 0x20) == 'e')) return not_plain;
        return {next, short_digits_value(first, integer_digits), 0, negative};
    }
    // The fraction ends at the next flag after the one of the '.'.
    const uint64_t after_dot = first_stops & (first_stops - 1);
    uint64_t second = 0;
    uint64_t third = 0;
    unsigned length;  // digits, '.' and digits
    if (after_dot != 0) {
        length = first_flagged_byte(after_dot);
    } else {
        second = load_word(p + 8, end);
        const uint64_t second_stops = non_digit_flags(second);
        if (second_stops != 0) {
            length = 8 + first_flagged_byte(second_stops);
        } else {
            third = load_word(p + 16, end);
            const uint64_t third_stops = non_digit_flags(third);
            if (third_stops == 0) return not_plain;
            length = 16 + first_flagged_byte(third_stops);
        }
    }
    const unsigned digits = length - 1;
    const uint8_t* const next = p + length;
    if (digits == 0 || digits > max_digits || (next < end && (*next | 0x20) == 'e')) return not_plain;
    // The words with the '.' cut out: the bytes above it move down by one,
    // which leaves the digits in `low` and, past eight, in `high`.
    const uint64_t below_dot = (uint64_t{1} << (8 * integer_digits)) - 1;
    const uint64_t low = (first & below_dot) | ((first >> 8) & ~below_dot) | (second << 56);
    uint64_t mantissa;
    if (digits <= 8) {
        mantissa = digits_value(low, digits);
    } else {
        const uint64_t high = (second >> 8) | (third << 56);
        mantissa = digits_value(low, 8) * powers_of_ten_u64[digits - 8] + digits_value(high, digits - 8);
    }
    return {next, mantissa, digits - integer_digits, negative};
}

// The double value of a plain decimal, or false when it has a fraction and
// its mantissa is beyond 2^53. A whole number is converted directly, which
// rounds it once, to nearest.
ZARN_ALWAYS_INLINE bool plain_decimal_to_value(const plain_decimal& number, double* out) {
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
ZARN_ALWAYS_INLINE bool plain_decimal_to_value(const plain_decimal& number, float* out) {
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
