// The control points of a slider as one list, head first (the hit object's
// position, then the slider's points), and the curve segments over it.
#pragma once

#include <stdint.h>

#include "play/input.h"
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

// The shape of a slider object; false when its records are not usable: a
// slider index, point or segment range outside the arrays, or a point with
// a coordinate that is not a number within ZARN_PLAY_MAX_EXTENT.
bool shape_of(const map_input& in, const zarn_hit_object& object, slider_shape& shape);

}  // namespace zarn_play
