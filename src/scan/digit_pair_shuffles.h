// Shuffle patterns of zarn_digit_pair_to_floats, one per digit-count pair
// (a, b) at index 4a + b - 5: the first number's digits go right-aligned into
// lanes 0..3, the second's into lanes 4..7, every other lane reads zero.
#pragma once

#include <cstdint>

namespace zarn {

struct digit_pair_shuffle_table {
    alignas(16) uint8_t patterns[16][16];
};

constexpr digit_pair_shuffle_table make_digit_pair_shuffles() {
    digit_pair_shuffle_table table{};
    for (int a = 1; a <= 4; ++a) {
        for (int b = 1; b <= 4; ++b) {
            uint8_t* pattern = table.patterns[4 * a + b - 5];
            for (int lane = 0; lane < 16; ++lane) pattern[lane] = 0x80;  // reads zero
            for (int i = 0; i < a; ++i) pattern[4 - a + i] = static_cast<uint8_t>(1 + i);
            for (int i = 0; i < b; ++i) pattern[8 - b + i] = static_cast<uint8_t>(a + 2 + i);
        }
    }
    return table;
}

inline constexpr digit_pair_shuffle_table digit_pair_shuffle_table_value = make_digit_pair_shuffles();
inline constexpr const uint8_t (&digit_pair_shuffles)[16][16] = digit_pair_shuffle_table_value.patterns;

}  // namespace zarn
