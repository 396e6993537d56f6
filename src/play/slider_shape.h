// The control points of a slider as one list, head first (the hit object's
// position, then the slider's points), and the curve segments over it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <bit>
#include <cstring>

#include "play/input.h"
#include "play/limits.h"
#include "play/vec2.h"

namespace zarn_play {

struct control_list {
    vec2 head;
    const zarn_curve_point* points;
    uint64_t point_count;

    vec2 operator[](uint64_t i) const {
        return i == 0 ? head : vec2{points[i - 1].x, points[i - 1].y};
    }
};

// The list from index `first` on, as a curve's own points.
struct list_slice {
    const control_list* list;
    uint64_t first;

    vec2 operator[](uint64_t i) const { return (*list)[first + i]; }
};

// A curve segment: its letter and its first and last index in the list.
struct segment_range {
    uint8_t curve_type;
    uint64_t first;
    uint64_t last;
};

struct slider_shape {
    const zarn_slider* slider;
    control_list list;
    const zarn_curve_segment* segments;
    uint64_t segment_count;

    // The number of segments; a slider without segment records has one.
    uint64_t ranges() const { return segment_count == 0 ? 1 : segment_count; }
    // False for a segment record that describes no points of the list.
    bool range(uint64_t i, segment_range& out) const;
};

// usable_coordinate for every point, on the bits of the floats: without its
// sign a float's bits order as its magnitude, and a NaN's lie above every
// number's, so |v| <= max_extent is bits <= those of max_extent. Both
// coordinates of a point at once, as the two halves of a 64-bit word: a half
// without its sign bit, plus 2^31 - 1 - limit, reaches bit 31 exactly when
// it is beyond the limit, and never carries into the other half. A slider's
// points nearly always pass: no early way out, no branch per point.
inline bool usable_points(const zarn_curve_point* points, uint64_t count) {
    static_assert(sizeof(zarn_curve_point) == 8 && offsetof(zarn_curve_point, y) == 4, "two floats");
    static_assert(static_cast<float>(max_extent) == max_extent, "the extent is a float");
    constexpr uint64_t limit = std::bit_cast<uint32_t>(static_cast<float>(max_extent));
    constexpr uint64_t halves = 0x0000000100000001u;
    constexpr uint64_t magnitude = 0x7fffffffu * halves;
    constexpr uint64_t beyond_bit = 0x80000000u * halves;
    uint64_t beyond = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t xy;
        std::memcpy(&xy, &points[i], sizeof xy);
        beyond |= (xy & magnitude) + (0x7fffffffu - limit) * halves;
    }
    return (beyond & beyond_bit) == 0;
}

// The shape of a slider object; false when its records are not usable: a
// slider index, point or segment range outside the arrays, or a point with
// a coordinate that is not a number within ZARN_PLAY_MAX_EXTENT.
// Inline: both passes call it for every slider.
inline bool shape_of(const map_input& in, const zarn_hit_object& object, slider_shape& shape) {
    if (object.slider_index < 0 || static_cast<uint64_t>(object.slider_index) >= in.sliders.count) return false;
    const zarn_slider& slider = in.sliders[static_cast<uint64_t>(object.slider_index)];
    if (!in.curve_points.holds(slider.first_point, slider.point_count)) return false;
    if (!in.curve_segments.holds(slider.first_segment, slider.segment_count)) return false;
    if (!usable_coordinate(object.x) || !usable_coordinate(object.y)) return false;
    const zarn_curve_point* points = in.curve_points.data + slider.first_point;
    if (!usable_points(points, static_cast<uint64_t>(slider.point_count))) return false;
    shape.slider = &slider;
    shape.list = {{object.x, object.y}, points, static_cast<uint64_t>(slider.point_count)};
    shape.segments = in.curve_segments.data + slider.first_segment;
    shape.segment_count = static_cast<uint64_t>(slider.segment_count);
    return true;
}

}  // namespace zarn_play
