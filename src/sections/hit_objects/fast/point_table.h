// Gather tables of slider points written as "|x:y" with x of a and y of b
// digits (1 to 4 each). Indexes count from the '|'.
//
// The point table has one entry per (a, b) at (a - 1) * 4 + (b - 1): bytes 0
// to 3 hold the offsets of x's digits right-aligned, bytes 4 to 7 those of
// y's digits, every other byte 128, which gathers 0. Reduced as 4-digit
// lanes, lane 0 is x and lane 1 is y. The same entry seen eight bytes
// earlier (its bytes in 8 to 15) places a second point in lanes 2 and 3: a
// row holds eight filler bytes, the entry and eight more filler bytes, and
// the two views are 16-byte loads at offsets 8 and 0 of the row.
#pragma once

#include <cstdint>

namespace zarn {

inline constexpr uint8_t point_gathers_nothing = 128;

constexpr int point_entry_index(int x_digits, int y_digits) { return (x_digits - 1) * 4 + (y_digits - 1); }

struct point_gather_table {
    alignas(16) uint8_t rows[16][24];
};

// The gather bytes of one point into 8 bytes from `lane` on, its '|' at
// offset `bar`.
constexpr void place_point(uint8_t* lane, int bar, int x_digits, int y_digits) {
    for (int i = 0; i < x_digits; ++i) lane[4 - x_digits + i] = static_cast<uint8_t>(bar + 1 + i);
    for (int i = 0; i < y_digits; ++i) lane[8 - y_digits + i] = static_cast<uint8_t>(bar + x_digits + 2 + i);
}

constexpr point_gather_table make_point_gathers() {
    point_gather_table table{};
    for (int x_digits = 1; x_digits <= 4; ++x_digits) {
        for (int y_digits = 1; y_digits <= 4; ++y_digits) {
            uint8_t* row = table.rows[point_entry_index(x_digits, y_digits)];
            for (int i = 0; i < 24; ++i) row[i] = point_gathers_nothing;
            place_point(row + 8, 0, x_digits, y_digits);
        }
    }
    return table;
}

inline constexpr point_gather_table point_gathers = make_point_gathers();

// The 16 gather bytes of a point in lanes 0 and 1.
inline const uint8_t* first_point_gathers(int entry) { return point_gathers.rows[entry] + 8; }
// The 16 gather bytes of a point in lanes 2 and 3.
inline const uint8_t* second_point_gathers(int entry) { return point_gathers.rows[entry]; }

}  // namespace zarn
