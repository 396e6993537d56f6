// Digits read eight bytes at a time: one 64-bit load (never past the end of
// the text), a mask of the bytes that are not digits, and the value of up to
// eight digits by three multiply-and-shift steps.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "simd/attributes.h"

namespace zarn {

static_assert(std::endian::native == std::endian::little, "digit words put the first byte in the low bits");

inline constexpr uint64_t byte_ones = 0x0101010101010101;

// The bytes of [p, p + n) for n of 1 to 7, with zero bytes above them: two
// loads that may overlap, or three single bytes, so that nothing outside the
// range is read.
ZARN_ALWAYS_INLINE uint64_t load_partial_word(const uint8_t* p, size_t n) {
    if (n >= 4) {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return low | (static_cast<uint64_t>(high) << (8 * (n - 4)));
    }
    return p[0] | (static_cast<uint64_t>(p[n / 2]) << (8 * (n / 2))) | (static_cast<uint64_t>(p[n - 1]) << (8 * (n - 1)));
}

// The eight bytes at `p`, or what is left before `end` followed by zero
// bytes (which are not digits, so a digit run never runs into them).
ZARN_ALWAYS_INLINE uint64_t load_word(const uint8_t* p, const uint8_t* end) {
    if (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        return word;
    }
    return end > p ? load_partial_word(p, static_cast<size_t>(end - p)) : 0;
}

// The bytes minus '0': a digit becomes its value. The subtraction borrows
// only out of bytes that are not digits.
ZARN_ALWAYS_INLINE uint64_t digit_values(uint64_t word) { return word - byte_ones * '0'; }

// Number of leading digit bytes, 0..8. A byte below '0' sets its top bit when
// '0' is subtracted, a byte above '9' when 0x46 is added (and a byte of 0xBA
// or more, which wraps, already has it set in the difference). Digit bytes
// neither borrow nor carry, so the lowest flagged byte is exactly the first
// byte that is not a digit; what happens above it does not matter.
ZARN_ALWAYS_INLINE unsigned leading_digits(uint64_t word) {
    const uint64_t stops = ((word + byte_ones * (0x80 - 0x3A)) | digit_values(word)) & (byte_ones * 0x80);
    return static_cast<unsigned>(std::countr_zero(stops)) >> 3;  // 64 >> 3 = 8 when there is none
}

// 0x80 in every byte that is not '0'..'9', exactly. After xor with '0' the
// digits are the bytes 0..9; seven-bit sums keep bytes from carrying.
ZARN_ALWAYS_INLINE uint64_t non_digit_flags(uint64_t word) {
    const uint64_t values = word ^ (byte_ones * '0');
    return (((values & (byte_ones * 0x7F)) + byte_ones * (0x80 - 10)) | values) & (byte_ones * 0x80);
}

// Offset of the byte that a flag word points at (flags not zero).
ZARN_ALWAYS_INLINE unsigned first_flagged_byte(uint64_t flags) {
    return static_cast<unsigned>(std::countr_zero(flags)) >> 3;
}

// Combines the digit values in the top bytes of `v`, the most significant
// first: pairs with 10, quadruples with 100, octets with 10000.
ZARN_ALWAYS_INLINE uint64_t combine_digit_bytes(uint64_t v) {
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
    return (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFF;
}

// Value of the first `count` (1..8) bytes, all digits. They move to the top
// bytes and zeros fill in from the bottom.
ZARN_ALWAYS_INLINE uint64_t digits_value(uint64_t word, unsigned count) {
    return combine_digit_bytes(digit_values(word) << (8 * (8 - count)));
}

// Value of the first `count` (0..7) bytes, all digits; 0 for none. The shift
// is split so that a count of 0 moves every byte out.
ZARN_ALWAYS_INLINE uint64_t short_digits_value(uint64_t word, unsigned count) {
    return combine_digit_bytes((digit_values(word) << (56 - 8 * count)) << 8);
}

// A decimal with a mantissa of at most 2^53 and a fraction of up to 19
// digits is read exactly by one division: both operands are exact doubles,
// so the quotient is correctly rounded.
inline constexpr uint64_t exact_mantissa_limit_f64 = uint64_t{1} << 53;
inline constexpr double exact_powers_of_ten_f64[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

}  // namespace zarn
