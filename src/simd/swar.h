// The 8-byte word tricks: tests and arithmetic on the eight bytes of a
// 64-bit word at once (SIMD within a register). The first byte of the text
// is the low byte of the word. Every scanner and decoder that reads a field
// a word at a time takes its loads, flags and digit joins from here.
//
// A flag word has 0x80 in each byte that passes a test and 0 elsewhere.
// The exact tests keep each byte from carrying into its neighbour by adding
// in seven bits; the cheaper "any" tests may flag bytes above the first
// real one, which only matters to callers that need more than whether.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/attributes.h"

namespace zarn {

static_assert(std::endian::native == std::endian::little, "word tricks put the first byte in the low bits");

inline constexpr uint64_t byte_ones = 0x0101010101010101;
inline constexpr uint64_t byte_tops = byte_ones * 0x80;
inline constexpr uint64_t byte_low7 = byte_ones * 0x7F;

// ---------------------------------------------------------------- loads

// The `n` bytes at `p`, for n of 1 to 7, with zero bytes above them: two
// loads that may overlap, or three single bytes, so that nothing outside the
// range is read.
ZARN_ALWAYS_INLINE uint64_t load_partial_word(size_t n, const uint8_t* p) {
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
    return end > p ? load_partial_word(static_cast<size_t>(end - p), p) : 0;
}

// ---------------------------------------------------------------- flags

// 0x80 in every byte equal to `c`, exactly.
ZARN_ALWAYS_INLINE uint64_t equal_flags(uint64_t word, uint8_t c) {
    const uint64_t x = word ^ (byte_ones * c);
    return ~(((x & byte_low7) + byte_low7) | x) & byte_tops;
}

// Whether any byte of `word` equals `c`. The zero-byte test can flag a byte
// above a real zero byte, but never a word without one.
ZARN_ALWAYS_INLINE bool has_byte(uint64_t word, uint8_t c) {
    const uint64_t x = word ^ (byte_ones * c);
    return ((x - byte_ones) & ~x & byte_tops) != 0;
}

// 0x80 in every byte that is not '0'..'9', exactly. After xor with '0' the
// digits are the bytes 0..9.
ZARN_ALWAYS_INLINE uint64_t non_digit_flags(uint64_t word) {
    const uint64_t values = word ^ (byte_ones * '0');
    return (((values & byte_low7) + byte_ones * (0x80 - 10)) | values) & byte_tops;
}

// Bit k of the result is the flag of byte k: the flag bits, moved to bit 0
// of their bytes, meet in the top byte of the product without carries.
ZARN_ALWAYS_INLINE uint64_t flag_bits(uint64_t flags) { return ((flags >> 7) * 0x0102040810204080) >> 56; }

// Offset of the byte that a flag word points at (flags not zero).
ZARN_ALWAYS_INLINE unsigned first_flagged_byte(uint64_t flags) {
    return static_cast<unsigned>(std::countr_zero(flags)) >> 3;
}

// The lowest set bit of a mask that the caller knows is not zero: the bit
// scan without the test for zero that std::countr_zero adds where the
// compiler cannot see it.
template <typename Word>
ZARN_ALWAYS_INLINE int lowest_set_bit(Word mask) {
    if (mask == 0) __builtin_unreachable();
    return std::countr_zero(mask);
}

// ---------------------------------------------------------------- digits

// The bytes minus '0': a digit becomes its value. The subtraction borrows
// only out of bytes that are not digits.
ZARN_ALWAYS_INLINE uint64_t digit_values(uint64_t word) { return word - byte_ones * '0'; }

// Number of leading digit bytes, 0..8. A byte below '0' sets its top bit when
// '0' is subtracted, a byte above '9' when 0x46 is added (and a byte of 0xBA
// or more, which wraps, already has it set in the difference). Digit bytes
// neither borrow nor carry, so the lowest flagged byte is exactly the first
// byte that is not a digit; what happens above it does not matter.
ZARN_ALWAYS_INLINE unsigned leading_digits(uint64_t word) {
    const uint64_t stops = ((word + byte_ones * (0x80 - 0x3A)) | digit_values(word)) & byte_tops;
    return static_cast<unsigned>(std::countr_zero(stops)) >> 3;  // 64 >> 3 = 8 when there is none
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

// Value of the first `count` (1..4) bytes, all digits, by two 32-bit steps:
// the digits move to the top, pairs are joined with 10, then the two pairs
// with 100.
ZARN_ALWAYS_INLINE uint32_t small_digits_value(uint64_t word, unsigned count) {
    uint32_t v = (static_cast<uint32_t>(word) ^ 0x30303030u) << (8 * (4 - count));
    v = (v * 10 + (v >> 8)) & 0x00FF00FFu;
    return (v * 100 + (v >> 16)) & 0xFFFFu;
}

}  // namespace zarn
