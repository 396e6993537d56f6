// The words of the two enumerated settings, SampleSet and Countdown.
#pragma once

#include <cstdint>

#include "base/lookup_table.h"

namespace zarn {

inline constexpr zarn_table_item<uint32_t> zarn_sample_set_words[] = {
    {"None", 0}, {"Normal", 1}, {"Soft", 2}, {"Drum", 3}};
inline constexpr auto zarn_sample_set_table = zarn_make_table(zarn_sample_set_words);

inline constexpr zarn_table_item<uint32_t> zarn_countdown_words[] = {
    {"None", 0}, {"Normal", 1}, {"HalfSpeed", 2}, {"DoubleSpeed", 3}};
inline constexpr auto zarn_countdown_table = zarn_make_table(zarn_countdown_words);

// The hashes the tables were designed with; a changed word or hash function
// stops the build here.
static_assert(zarn_table_hashes_are(zarn_sample_set_table, {0x304ff7fb, 0x58de2772, 0x7477a3d5, 0x294f320d}));
static_assert(zarn_table_hashes_are(zarn_countdown_table, {0x304ff7fb, 0x58de2772, 0xf1f3240f, 0x9b7c9aa3}));
static_assert(zarn_sample_set_table.bucket_count == 8 && zarn_sample_set_table.longest_name == 6);
static_assert(zarn_countdown_table.bucket_count == 8 && zarn_countdown_table.longest_name == 11);

using zarn_enum_table = zarn_lookup_table<uint32_t, 4>;

}  // namespace zarn
