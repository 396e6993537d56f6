// The limits of the format's numbers, each spelled once. A value beyond its
// limit rejects the line or the setting it is in.
#pragma once

#include <cstdint>

namespace zarn {

// Largest magnitude of every integer of the format, whatever its sign:
// 2^31 - 1, so that every integer that passes fits a 32-bit field.
inline constexpr uint64_t max_int_magnitude = 2147483647;

// Times (of hit objects and their ends, timing points, breaks) and the real
// settings are bounded by the same magnitude as the integers.
inline constexpr double zarn_time_limit = static_cast<double>(max_int_magnitude);
inline constexpr double zarn_real_setting_limit = static_cast<double>(max_int_magnitude);
// The same for the single-precision settings: 2^31 - 1 rounds to 2^31.
inline constexpr float zarn_real_setting_limit_f32 = 2147483648.0f;

// Coordinates of hit objects and slider points.
inline constexpr float zarn_coordinate_limit = 131072.0f;

// The length of a slider, in the same units as its coordinates.
inline constexpr double zarn_slider_length_limit = 131072.0;

// The slides (repeats) of a slider.
inline constexpr int64_t zarn_slides_limit = 9000;

}  // namespace zarn
