// The section names and their ids.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/lookup_table.h"

namespace zarn {

using zarn_name_entry = zarn_table_entry<uint32_t>;

// Section ids; bit id of the option flags requests the section.
enum zarn_section_id : uint32_t {
    zarn_section_unrecognised = 0,
    zarn_section_general = 1,
    zarn_section_editor = 2,
    zarn_section_metadata = 3,
    zarn_section_difficulty = 4,
    zarn_section_events = 5,
    zarn_section_timing_points = 6,
    zarn_section_colours = 7,
    zarn_section_hit_objects = 8,
};

inline constexpr zarn_table_item<uint32_t> zarn_section_names[] = {
    {"[General]", zarn_section_general},   {"[Editor]", zarn_section_editor},
    {"[Metadata]", zarn_section_metadata}, {"[Difficulty]", zarn_section_difficulty},
    {"[Events]", zarn_section_events},     {"[TimingPoints]", zarn_section_timing_points},
    {"[Colours]", zarn_section_colours},   {"[HitObjects]", zarn_section_hit_objects},
};
inline constexpr auto zarn_section_table = zarn_make_table(zarn_section_names);

// The section id of a header name ('[' to ']'), or zarn_section_unrecognised.
zarn_section_id zarn_lookup_section(size_t length, const uint8_t* name);

}  // namespace zarn
