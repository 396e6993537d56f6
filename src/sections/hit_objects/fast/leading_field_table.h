// The gather table of the five leading fields of a hit object line, built at
// compile time from the layouts it covers: x, y and type of 1 to 3 digits,
// time of 1 to 10 digits and hit sound of 1 or 2, each field followed by a
// comma (the hit sound by whatever ends it).
//
// An entry is 32 gather indexes into the line's block. Bytes 0 to 15 put the
// digits of x, y, type and hit sound right-aligned into the 4-byte lanes 0 to
// 3; bytes 16 to 31 put the digits of the time right-aligned into 16 bytes.
// Every byte that receives no digit holds 255, which gathers 0.
#pragma once

#include <cstdint>

namespace zarn {

inline constexpr int leading_field_entries = 540;
inline constexpr uint8_t gathers_nothing = 255;

// The comma positions p0 < p1 < p2 < p3 of a layout (after x, y, time and
// type) and the digits of its hit sound select the entry. Over the allowed
// layouts this is a perfect hash onto 0 .. 539.
constexpr int leading_field_index(int p0, int p1, int p2, int p3, int hit_sound_digits) {
    return 2 * (60 * p0 + 27 * p1 + 2 * p2 + p3 - 158) + (hit_sound_digits - 1);
}

struct leading_field_layout {
    int p0, p1, p2, p3;
    int hit_sound_digits;
};

// Calls `visit` with every allowed layout.
template <typename Visit>
constexpr void for_each_leading_field_layout(Visit visit) {
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y)
            for (int time = 1; time <= 10; ++time)
                for (int type = 1; type <= 3; ++type)
                    for (int hit_sound = 1; hit_sound <= 2; ++hit_sound) {
                        const int p0 = x;
                        const int p1 = p0 + y + 1;
                        const int p2 = p1 + time + 1;
                        const int p3 = p2 + type + 1;
                        visit(leading_field_layout{p0, p1, p2, p3, hit_sound});
                    }
}

struct leading_field_table {
    alignas(16) uint8_t entries[leading_field_entries][32];
};

// The `count` digits that begin at block byte `first` go to the last `count`
// bytes of the lane.
constexpr void place_right_aligned(uint8_t* lane, int lane_size, int first, int count) {
    for (int i = 0; i < count; ++i) lane[lane_size - count + i] = static_cast<uint8_t>(first + i);
}

constexpr leading_field_table make_leading_field_table() {
    leading_field_table table{};
    for (auto& entry : table.entries)
        for (uint8_t& index : entry) index = gathers_nothing;
    for_each_leading_field_layout([&table](const leading_field_layout& l) {
        uint8_t* entry = table.entries[leading_field_index(l.p0, l.p1, l.p2, l.p3, l.hit_sound_digits)];
        place_right_aligned(entry + 0, 4, 0, l.p0);                              // x
        place_right_aligned(entry + 4, 4, l.p0 + 1, l.p1 - l.p0 - 1);            // y
        place_right_aligned(entry + 8, 4, l.p2 + 1, l.p3 - l.p2 - 1);            // type
        place_right_aligned(entry + 12, 4, l.p3 + 1, l.hit_sound_digits);        // hit sound
        place_right_aligned(entry + 16, 16, l.p1 + 1, l.p2 - l.p1 - 1);          // time
    });
    return table;
}

constexpr bool leading_field_index_is_perfect() {
    bool taken[leading_field_entries] = {};
    int layouts = 0;
    bool perfect = true;
    for_each_leading_field_layout([&](const leading_field_layout& l) {
        const int index = leading_field_index(l.p0, l.p1, l.p2, l.p3, l.hit_sound_digits);
        if (index < 0 || index >= leading_field_entries || taken[index]) {
            perfect = false;
            return;
        }
        taken[index] = true;
        ++layouts;
    });
    return perfect && layouts == leading_field_entries;
}
static_assert(leading_field_index_is_perfect(), "every layout has its own entry and every entry a layout");
static_assert(leading_field_index(1, 3, 5, 7, 1) == 0, "all fields of one digit come first");

inline constexpr leading_field_table leading_field_gathers = make_leading_field_table();

}  // namespace zarn
