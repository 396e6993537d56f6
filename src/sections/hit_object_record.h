// The record of one hit object line: the five leading fields, the kind that
// the type bits select, and the completion of a `zarn_hit_object` once the
// kind-specific parameters were read.
#pragma once

#include <cmath>
#include <cstdint>

#include "zarn.h"

namespace zarn {

// The five leading fields of a line, however they were decoded.
struct zarn_leading_fields {
    float x;
    float y;
    double time;  // as written, without the time offset
    int32_t type;
    int32_t hit_sound;
    const uint8_t* after_hit_sound;  // the ',' that ends the hit sound, or the line end
};

enum class zarn_hit_object_kind : uint8_t { none, hit_circle, slider, spinner, hold_note };

constexpr int32_t type_hit_circle = 1;
constexpr int32_t type_slider = 2;
constexpr int32_t type_new_combo = 4;
constexpr int32_t type_spinner = 8;
constexpr int32_t type_hold_note = 128;

// The first of the bits 0, 1, 3 and 7 that is set decides the kind.
constexpr zarn_hit_object_kind zarn_kind_of_type(int32_t type) {
    if (type & type_hit_circle) return zarn_hit_object_kind::hit_circle;
    if (type & type_slider) return zarn_hit_object_kind::slider;
    if (type & type_spinner) return zarn_hit_object_kind::spinner;
    if (type & type_hold_note) return zarn_hit_object_kind::hold_note;
    return zarn_hit_object_kind::none;
}

// Files of format version 127 and lower keep only whole coordinates.
constexpr bool zarn_coordinates_truncated(int32_t format_version) { return format_version <= 127; }

// Toward zero, sign of zero kept. Coordinates are bounded by 131072, so the
// integer round trip is exact and needs no library call.
inline float zarn_truncate_coordinate(float value) {
    return std::copysign(static_cast<float>(static_cast<int32_t>(value)), value);
}

// The record as the leading fields give it, before the kind is known.
inline zarn_hit_object zarn_start_record(const zarn_leading_fields& fields) {
    zarn_hit_object record{};
    record.x = fields.x;
    record.y = fields.y;
    record.type = fields.type;
    record.hit_sound = fields.hit_sound;
    record.time = fields.time;
    record.end_time = 0.0;
    record.slider_index = -1;
    record.hit_sample = {0, nullptr};
    return record;
}

// Fills in combo flags, position and times. `starts_combo` tells that the
// object is the first of the parse or follows a spinner. For spinners and
// hold notes `end_time` holds the end time as read.
void zarn_complete_record(zarn_hit_object* record, zarn_hit_object_kind kind, bool starts_combo,
                          int32_t time_offset);

}  // namespace zarn
