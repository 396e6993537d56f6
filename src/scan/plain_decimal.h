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
// The end of a short number is found from the non-digit flags of one word;
// a fraction that runs past it, from the non-digit mask of one 32-byte
// block, whose digits are moved past the '.' by one lookup and joined in
// the register. Either way the '.' is cut out, which leaves the digits as
// one run.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include <fast_float/fast_float.h>

#include "simd/attributes.h"
#include "simd/block.h"
#include "simd/swar.h"

namespace zarn {

// A decimal with a mantissa of at most 2^53 and a fraction of up to 19
// digits is read exactly by one division: both operands are exact doubles,
// so the quotient is correctly rounded.
inline constexpr uint64_t exact_mantissa_limit_f64 = uint64_t{1} << 53;
inline constexpr double exact_powers_of_ten_f64[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// Exactly representable in single precision: 10^0 .. 10^10.
inline constexpr float exact_powers_of_ten_f32[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// Digits of a plain number in all: at most seven before the '.' (one word)
// and nineteen in all (the largest count whose every mantissa fits 64 bits:
// sixteen joined in a register and up to three more from the first word).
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

// The digits of the first word with the '.' after `integer_digits` of them
// cut out: the bytes above it move down by one.
ZARN_ALWAYS_INLINE uint64_t cut_out_dot(uint64_t first, unsigned integer_digits) {
    const uint64_t below_dot = (uint64_t{1} << (8 * integer_digits)) - 1;
    return (first & below_dot) | ((first >> 8) & ~below_dot);
}

// A fraction that ends in the first word: `length` bytes from `p`, digits,
// the '.' after `integer_digits` of them, and digits.
template <typename T>
ZARN_ALWAYS_INLINE const uint8_t* finish_short_plain_fraction(const uint8_t* p, const uint8_t* end, unsigned length,
                                                              unsigned integer_digits, bool negative, uint64_t first,
                                                              T* out) {
    const unsigned digits = length - 1;
    const uint8_t* const next = p + length;
    if (digits == 0 || (next < end && (*next | 0x20) == 'e')) return nullptr;
    const uint64_t mantissa = digits_value(cut_out_dot(first, integer_digits), digits);
    return plain_value(mantissa, digits - integer_digits, negative, out) ? next : nullptr;
}

// What the top digits of a fraction of 17 to 19 digits are worth.
inline constexpr uint64_t ten_to_the_16 = 10000000000000000;

// Lane i of a block: the byte numbers 0..15.
inline constexpr uint8_t lane_numbers[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The value of the last up to 16 digits of a run of `digits` digits at the
// start of `block` that has a '.' after `integer_digits` of them: one lookup
// moves them to the end of a register without the '.' (lane i takes digit
// digits - 16 + i, which lies one byte further once past the '.'; lanes
// before the first digit read zero), and the digits are joined there.
ZARN_ALWAYS_INLINE uint64_t last_sixteen_digits_value(simd::v32 block, unsigned digits, unsigned integer_digits) {
    // Lane i: the byte of digit r = digits - 16 + i is r + 1 past the '.'
    // and r before it; r + 1 <= integer_digits marks the latter (also r =
    // -1, which gives 255). Lanes of r below -1 wrap to 242 and more.
    const simd::v16 after_dot_bytes = simd::sub8(simd::load16(lane_numbers), simd::splat(static_cast<uint8_t>(15 - digits)));
    const simd::v16 before_dot = simd::le_u8(after_dot_bytes, simd::splat(static_cast<uint8_t>(integer_digits)));
    const simd::v16 index = simd::sub8(after_dot_bytes, simd::sub8(simd::splat(0), before_dot));
    const simd::v16 zero = simd::splat('0');
    return simd::sixteen_digits_value(
        simd::shuffle_pair(simd::sub8(block.lo, zero), simd::sub8(block.hi, zero), index));
}

// The mantissa of a run of `digits` digits (at most 19) at the start of
// `block` that has a '.' after `integer_digits` of them (fewer than eight;
// with none, `integer_digits` is `digits`): the last sixteen joined from the
// block, those above them (at most three) from `first`, the block's first
// word, with the '.' cut out.
ZARN_ALWAYS_INLINE uint64_t plain_run_mantissa(simd::v32 block, uint64_t first, unsigned digits,
                                               unsigned integer_digits) {
    uint64_t mantissa = last_sixteen_digits_value(block, digits, integer_digits);
    if (digits > 16) mantissa += short_digits_value(cut_out_dot(first, integer_digits), digits - 16) * ten_to_the_16;
    return mantissa;
}

// A fraction that runs past the first word: the '.' and the end of the
// digits come from the non-digit mask of one 32-byte block at `p`, which may
// be loaded up to `readable_end` (bytes past `end` count as non-digits).
// Digits beyond the last sixteen (at most three) come from the first word,
// the '.' cut out. Kept out of line so that the short shapes need few
// registers.
template <typename T>
ZARN_NOINLINE const uint8_t* read_long_plain_fraction(const uint8_t* p, const uint8_t* end,
                                                      const uint8_t* readable_end, unsigned integer_digits,
                                                      bool negative, uint64_t first, T* out) {
    const simd::range_block loaded = simd::load32_in_range(p, end, readable_end);
    const simd::v32 block = loaded.bytes;
    const uint32_t stops = simd::not_digit_mask32(block) | ~loaded.inside;
    // The first stop is the '.'; the fraction ends at the second.
    const uint32_t after_dot = stops & (stops - 1);
    const unsigned length = static_cast<unsigned>(std::countr_zero(after_dot));  // 32 when there is none
    const unsigned digits = length - 1;
    const uint8_t* const next = p + length;
    if (digits > max_plain_digits || (next < end && (*next | 0x20) == 'e')) return nullptr;
    const uint64_t mantissa = plain_run_mantissa(block, first, digits, integer_digits);
    return plain_value(mantissa, digits - integer_digits, negative, out) ? next : nullptr;
}

// Reads [sign] digits [. digits] at `p` (before `end`), not followed by 'e'
// or 'E', into `out`; returns the position after it, or null. A '.' without
// digits after it ends the number after the '.'. Bytes from `end` up to
// `readable_end` (the text end, or `end` itself) may be loaded but count as
// the end.
template <typename T>
ZARN_ALWAYS_INLINE const uint8_t* read_plain_number(const uint8_t* p, const uint8_t* end, const uint8_t* readable_end,
                                                    T* out) {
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
    if (after_dot == 0) return read_long_plain_fraction(p, end, readable_end, integer_digits, negative, first, out);
    return finish_short_plain_fraction(p, end, first_flagged_byte(after_dot), integer_digits, negative, first, out);
}

}  // namespace zarn
