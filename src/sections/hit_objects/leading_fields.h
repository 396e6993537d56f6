// The general reading of the five leading fields of a hit object line:
// x, y, time, type and hit sound, separated by commas.
#pragma once

#include <cstdint>

#include "sections/hit_objects/record.h"

namespace zarn {

// Coordinates beyond this magnitude reject the line (points of sliders too).
constexpr float zarn_coordinate_limit = 131072.0f;
// Times and end times beyond this magnitude reject the line.
constexpr double zarn_time_limit = 2147483647.0;

// Reads the fields from `p` (the line's first byte, or its first non-blank)
// up to `line_end`. False rejects the line; `fields` is then unspecified.
// The coordinates are returned as read, before the version rule.
bool zarn_read_leading_fields(const uint8_t* p, const uint8_t* line_end, zarn_leading_fields* fields);

}  // namespace zarn
