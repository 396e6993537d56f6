// The record of one hit object line: the five leading fields, the kind that
// the type bits select, and the completion of a `zarn_hit_object` once the
// kind-specific parameters were read.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zarn.h"
#include "zarn_rules.h"

namespace zarn {

// The five leading fields of a line, however they were decoded. The first
// four lie as in the record, so that they reach it in one 16-byte copy.
struct zarn_leading_fields {
    float x;
    float y;
    int32_t type;
    int32_t hit_sound;
    double time;  // as written, without the time offset
    const uint8_t* after_hit_sound;  // the byte after the hit sound: a comma, a zero byte or the line end
};

// The word after the end time: slider index, combo flags, padding.
static_assert(offsetof(zarn_hit_object, new_combo) == offsetof(zarn_hit_object, slider_index) + 4 &&
              offsetof(zarn_hit_object, combo_skip) == offsetof(zarn_hit_object, slider_index) + 5 &&
              offsetof(zarn_hit_object, hit_sample) == offsetof(zarn_hit_object, slider_index) + 8 &&
              std::endian::native == std::endian::little);

// x, y, type and hit sound: the bytes the fields and the record share.
inline constexpr size_t zarn_leading_head_size = offsetof(zarn_leading_fields, time);
static_assert(offsetof(zarn_leading_fields, x) == offsetof(zarn_hit_object, x) &&
              offsetof(zarn_leading_fields, y) == offsetof(zarn_hit_object, y) &&
              offsetof(zarn_leading_fields, type) == offsetof(zarn_hit_object, type) &&
              offsetof(zarn_leading_fields, hit_sound) == offsetof(zarn_hit_object, hit_sound) &&
              zarn_leading_head_size == 16);

enum class zarn_hit_object_kind : uint8_t {
    none = ZARN_KIND_NONE,
    hit_circle = ZARN_KIND_CIRCLE,
    slider = ZARN_KIND_SLIDER,
    spinner = ZARN_KIND_SPINNER,
    hold_note = ZARN_KIND_HOLD
};

constexpr int32_t type_hit_circle = ZARN_TYPE_CIRCLE;
constexpr int32_t type_slider = ZARN_TYPE_SLIDER;
constexpr int32_t type_new_combo = ZARN_TYPE_NEW_COMBO;
constexpr int32_t type_spinner = ZARN_TYPE_SPINNER;
constexpr int32_t type_hold_note = ZARN_TYPE_HOLD;

// The kind rule of the public rules header, as the section's enumeration.
inline zarn_hit_object_kind zarn_kind_of_type(int32_t type) {
    return static_cast<zarn_hit_object_kind>(zarn_object_kind(type));
}

// Files of format version 127 and lower keep only whole coordinates.
constexpr bool zarn_coordinates_truncated(int32_t format_version) { return format_version <= 127; }

// Toward zero, sign of zero kept. Coordinates are bounded by 131072, so the
// integer round trip is exact and needs no library call.
inline float zarn_truncate_coordinate(float value) {
    return std::copysign(static_cast<float>(static_cast<int32_t>(value)), value);
}

// Writes the record as the leading fields give it, before the kind is known,
// member by member into its slot (every member and the padding), so that no
// copy of it is made on the way.
inline void zarn_start_record(zarn_hit_object* record, const zarn_leading_fields& fields) {
    std::memcpy(record, &fields, zarn_leading_head_size);
    record->time = fields.time;
    record->end_time = 0.0;
    record->slider_index = -1;
    record->new_combo = 0;
    record->combo_skip = 0;
    record->padding_[0] = record->padding_[1] = 0;
    record->hit_sample = {0, nullptr};
}

// Bits 4 to 6 of the type count only together with the new-combo bit. The
// bit is data: it masks the count rather than choosing by a branch.
constexpr uint8_t zarn_colour_skip_of(int32_t type) {
    const int32_t counted = -static_cast<int32_t>((type & type_new_combo) != 0);
    return static_cast<uint8_t>((type >> 4) & 7 & counted);
}

// A hit circle or a slider starts a new combo when its type says so or
// when `starts_combo` (the first object, or one after a spinner).
constexpr uint8_t zarn_new_combo_of(int32_t type, bool starts_combo) {
    return static_cast<uint8_t>(starts_combo | ((type & type_new_combo) != 0));
}

// An end time before the start is lifted to the start.
constexpr double zarn_end_not_before_start(double start, double end) { return end > start ? end : start; }

// Fills in combo flags, position and times. `starts_combo` tells that the
// object is the first of the parse or follows a spinner. For spinners and
// hold notes `end_time` holds the end time as read. Inline, so that a caller
// that knows the kind keeps only its branch.
inline void zarn_complete_record(zarn_hit_object* record, zarn_hit_object_kind kind, bool starts_combo,
                                 double offset) {
    const double start = record->time;
    const bool new_combo_bit = (record->type & type_new_combo) != 0;
    record->time = start + offset;
    switch (kind) {
        case zarn_hit_object_kind::hit_circle:
        case zarn_hit_object_kind::slider:
            record->end_time = kind == zarn_hit_object_kind::hit_circle ? start + offset : 0.0;
            record->new_combo = zarn_new_combo_of(record->type, starts_combo);
            record->combo_skip = zarn_colour_skip_of(record->type);
            break;
        case zarn_hit_object_kind::spinner:
            record->x = 256.0f;
            record->y = 192.0f;
            record->end_time = zarn_end_not_before_start(start, record->end_time) + offset;
            record->new_combo = new_combo_bit ? 1 : 0;
            record->combo_skip = 0;
            break;
        case zarn_hit_object_kind::hold_note:
            record->end_time = zarn_end_not_before_start(start, record->end_time) + offset;
            record->new_combo = 0;
            record->combo_skip = 0;
            break;
        case zarn_hit_object_kind::none:
            break;
    }
}

// Writes the whole record of a hit circle or a slider in its slot, with the
// values the completion gives it: the same record as zarn_start_record and
// zarn_complete_record in turn, for a caller that knows the kind before the
// parameters. A slider's hit sample, and its index in place of the -1
// written here, come from its parameters, which write both whenever they
// take the slider (`hit_sample` is not used then).
inline void zarn_write_circle_or_slider_record(zarn_hit_object* record, const zarn_leading_fields& fields,
                                               zarn_hit_object_kind kind, bool starts_combo, double time_offset,
                                               zarn_span hit_sample) {
    const double time = fields.time + time_offset;
    std::memcpy(record, &fields, zarn_leading_head_size);
    record->time = time;
    record->end_time = kind == zarn_hit_object_kind::hit_circle ? time : 0.0;
    // The slider index (-1 until a slider's parameters write theirs), the
    // combo flags and the padding, in one store.
    const uint64_t tail = uint64_t{0xFFFFFFFF} | uint64_t{zarn_new_combo_of(fields.type, starts_combo)} << 32 |
                          uint64_t{zarn_colour_skip_of(fields.type)} << 40;
    std::memcpy(&record->slider_index, &tail, sizeof tail);
    if (kind == zarn_hit_object_kind::hit_circle) record->hit_sample = hit_sample;
}

}  // namespace zarn
