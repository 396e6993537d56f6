// Digit runs read eight bytes at a time: one 64-bit load (a bounded copy near
// the end of the text), a mask of the bytes that are not digits, and the
// value of up to eight digits by three multiply-and-shift steps.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zarn {

static_assert(std::endian::native == std::endian::little, "digit words put the first byte in the low bits");

// The eight bytes at `p`, or what is left before `end` followed by zero
// bytes (which are not digits, so a digit run never runs into them).
inline uint64_t load_word(const uint8_t* p, const uint8_t* end) {
    uint64_t word = 0;
    if (end - p >= 8) {
        std::memcpy(&word, p, 8);
    } else if (end > p) {
        std::memcpy(&word, p, static_cast<size_t>(end - p));
    }
    return word;
}

// 0x80 in every byte that is not '0'..'9'. After xor with '0' the digits are
// exactly the bytes 0..9; seven-bit sums keep the bytes from carrying into
// each other.
inline uint64_t non_digit_bytes(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101;
    const uint64_t values = word ^ (ones * '0');
    return (((values & (ones * 0x7F)) + ones * (0x80 - 10)) | values) & (ones * 0x80);
}

// Number of leading digit bytes, 0..8.
inline unsigned leading_digits(uint64_t word) {
    const uint64_t stops = non_digit_bytes(word);
    return stops == 0 ? 8u : static_cast<unsigned>(std::countr_zero(stops)) >> 3;
}

// Value of the first `count` (1..8) bytes, all digits, most significant
// first: pairs with 10, quadruples with 100, octets with 10000.
inline uint64_t digits_value(uint64_t word, unsigned count) {
    constexpr uint64_t ones = 0x0101010101010101;
    // The digits move to the top bytes, zeros fill in from the bottom.
    uint64_t v = ((word ^ (ones * '0')) << (8 * (8 - count)));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
    v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFF;
    return v;
}

// 10^0 .. 10^8, for joining groups of digits.
inline constexpr uint64_t powers_of_ten_u64[9] = {1,      10,      100,      1000,     10000,
                                                  100000, 1000000, 10000000, 100000000};

struct word_digit_run {
    const uint8_t* next;  // first byte after the digits
    uint64_t value;       // meaningful while digits <= 19
    unsigned digits;
};

// Continues `run` with the digits at its `next`, eight at a time, until the
// digits end or more than `max_digits` stand in all (then `value` is no
// longer meaningful). Start with {p, 0, 0}.
inline word_digit_run read_digit_words(word_digit_run run, const uint8_t* end, unsigned max_digits) {
    for (;;) {
        const uint64_t word = load_word(run.next, end);
        const unsigned count = leading_digits(word);
        if (count == 0) return run;
        run.value = run.value * powers_of_ten_u64[count] + digits_value(word, count);
        run.digits += count;
        run.next += count;
        if (count < 8 || run.digits > max_digits) return run;
    }
}

}  // namespace zarn
