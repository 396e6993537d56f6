// The fast path of the decimal scanners for plain numbers: an optional sign,
// digits and at most one '.', no exponent. It is exact by its bounds: a
// mantissa of at most 2^53 (2^24 for single precision) and a power of ten
// that the format holds exactly, so one correctly rounded division gives the
// correctly rounded value that the general conversion would give; a whole
// number is rounded once by the integer conversion. A double of 17 to 19
// digits, as editors write lengths and beat lengths ("239.99998903268866"),
// takes the one 128-bit product of the general conversion's own fast step
// (fast_float's compute_float), which gives the same bits whenever it can
// decide the rounding. When a bound is not met, or that step cannot decide,
// the path gives up (returns null) and the caller takes the general path.
//
// The end of the number is found from the non-digit flags of whole words, so
// that the position where the next field starts depends on few steps; the
// digit values are combined beside that. For the value the '.' is cut out of
// the words, which leaves the digits as one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include <fast_float/fast_float.h>

#include "scan/always_inline.h"
#include "scan/digit_words.h"

namespace zarn {

// Exactly representable in single precision: 10^0 .. 10^10.
inline constexpr float exact_powers_of_ten_f32[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// Digits of a plain number in all: at most seven before the '.' (one word)
// and nineteen in all (three words once the '.' is cut out; the largest
// count whose every mantissa fits 64 bits).
inline constexpr unsigned max_plain_digits = 19;
static_assert(max_plain_digits < std::size(exact_powers_of_ten_f64), "every fraction length has its divisor");

// mantissa / 10^fraction_digits for a mantissa beyond 2^53, by the product
// step of the general conversion; false when it cannot decide the rounding.
ZARN_NOINLINE inline bool long_mantissa_value(uint64_t mantissa, unsigned fraction_digits, bool negative,
                                              double* out) {
    const fast_float::adjusted_mantissa am = fast_float::compute_float<fast_float::binary_format<double>>(
        -static_cast<int64_t>(fraction_digits), mantissa);
    if (am.power2 < 0) return false;
    fast_float::to_float(negative, am, *out);
    return true;
}

// The double value of mantissa / 10^fraction_digits, or false when there is
// a fraction, the mantissa is beyond 2^53 and the product step cannot decide.
ZARN_ALWAYS_INLINE bool plain_value(uint64_t mantissa, unsigned fraction_digits, bool negative, double* out) {
    double value;
    if (fraction_digits == 0) {
        value = static_cast<double>(static_cast<int64_t>(mantissa));
    } else {
        if (mantissa > exact_mantissa_limit_f64) return long_mantissa_value(mantissa, fraction_digits, negative, out);
        value = static_cast<double>(mantissa) / exact_powers_of_ten_f64[fraction_digits];
    }
    *out = negative ? -value : value;
    return true;
}

// The float value, or false when there is a fraction and the mantissa is
// beyond 2^24 or the divisor beyond 10^10.
ZARN_ALWAYS_INLINE bool plain_value(uint64_t mantissa, unsigned fraction_digits, bool negative, float* out) {
    float value;
    if (fraction_digits == 0) {
        value = static_cast<float>(static_cast<int64_t>(mantissa));
    } else {
        if (mantissa > (uint64_t{1} << 24) || fraction_digits > 10) return false;
        value = static_cast<float>(mantissa) / exact_powers_of_ten_f32[fraction_digits];
    }
    *out = negative ? -value : value;
    return true;
}

// The number whose digits run from `p` and whose '.' follows
// `integer_digits` digits, given the first word and its flags, once the end
// of the fraction is known (`length`: digits, '.' and digits). `second` and
// `third` are the next words, zero when not loaded.
template <typename T>
ZARN_ALWAYS_INLINE const uint8_t* finish_plain_fraction(const uint8_t* p, const uint8_t* end, unsigned length,
                                                        unsigned integer_digits, bool negative, uint64_t first,
                                                        uint64_t second, uint64_t third, T* out) {
    const unsigned digits = length - 1;
    const uint8_t* const next = p + length;
    if (digits == 0 || digits > max_plain_digits || (next < end && (*next | 0x20) == 'e')) return nullptr;
    // The bytes above the '.' move down by one, which leaves the digits in
    // `low` and, past eight, in `high`.
    const uint64_t below_dot = (uint64_t{1} << (8 * integer_digits)) - 1;
    const uint64_t low = (first & below_dot) | ((first >> 8) & ~below_dot) | (second << 56);
    uint64_t mantissa;
    if (digits <= 8) {
        mantissa = digits_value(low, digits);
    } else if (digits <= 16) {
        const uint64_t high = (second >> 8) | (third << 56);
        mantissa = digits_value(low, 8) * powers_of_ten_u64[digits - 8] + digits_value(high, digits - 8);
    } else {
        const uint64_t high = (second >> 8) | (third << 56);
        mantissa = (digits_value(low, 8) * powers_of_ten_u64[8] + digits_value(high, 8)) * powers_of_ten_u64[digits - 16] +
                   digits_value(third >> 8, digits - 16);
    }
    return plain_value(mantissa, digits - integer_digits, negative, out) ? next : nullptr;
}

// A fraction that runs past the first word: its end is in the second or the
// third word. Kept out of line so that the short shapes need few registers.
template <typename T>
ZARN_NOINLINE const uint8_t* read_long_plain_fraction(const uint8_t* p, const uint8_t* end, unsigned integer_digits,
                                                      bool negative, uint64_t first, T* out) {
    const uint64_t second = load_word(p + 8, end);
    const uint64_t second_stops = non_digit_flags(second);
    if (second_stops != 0) {
        return finish_plain_fraction(p, end, 8 + first_flagged_byte(second_stops), integer_digits, negative, first,
                                     second, 0, out);
    }
    const uint64_t third = load_word(p + 16, end);
    const uint64_t third_stops = non_digit_flags(third);
    if (third_stops == 0) return nullptr;
    return finish_plain_fraction(p, end, 16 + first_flagged_byte(third_stops), integer_digits, negative, first, second,
                                 third, out);
}

// Reads [sign] digits [. digits] at `p` (before `end`), not followed by 'e'
// or 'E', into `out`; returns the position after it, or null. A '.' without
// digits after it ends the number after the '.'.
template <typename T>
ZARN_ALWAYS_INLINE const uint8_t* read_plain_number(const uint8_t* p, const uint8_t* end, T* out) {
    if (p >= end) return nullptr;
    const bool negative = *p == '-';
    p += (*p == '-') | (*p == '+');
    const uint64_t first = load_word(p, end);
    const unsigned integer_digits = leading_digits(first);
    if (integer_digits == 8) return nullptr;
    // The byte after the digits comes from the word (a zero past the end).
    const uint8_t after_digits = static_cast<uint8_t>(first >> (8 * integer_digits));
    if (after_digits != '.') {
        if (integer_digits == 0 || (after_digits | 0x20) == 'e') return nullptr;
        plain_value(short_digits_value(first, integer_digits), 0, negative, out);
        return p + integer_digits;
    }
    // The fraction ends at the next flag after the one of the '.'.
    const uint64_t first_stops = non_digit_flags(first);
    const uint64_t after_dot = first_stops & (first_stops - 1);
    if (after_dot == 0) return read_long_plain_fraction(p, end, integer_digits, negative, first, out);
    return finish_plain_fraction(p, end, first_flagged_byte(after_dot), integer_digits, negative, first, 0, 0, out);
}

}  // namespace zarn
