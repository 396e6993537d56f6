#include "play/slider_shape.h"

#include "play/limits.h"

namespace zarn_play {

bool slider_shape::range(uint64_t i, segment_range& out) const {
    if (segment_count == 0) {
        out = {slider->curve_type, 0, list.point_count};
        return true;
    }
    // A segment's points are the slider's points from its first on; the
    // first segment begins at the head. In the list, point p is at p + 1.
    const zarn_curve_segment& s = segments[i];
    if (s.first_point < 0 || s.point_count < 1) return false;
    const uint64_t first = static_cast<uint64_t>(s.first_point), count = static_cast<uint64_t>(s.point_count);
    if (count > list.point_count || first > list.point_count - count) return false;
    out = {s.curve_type, first == 0 ? 0 : first + 1, first + count};
    return true;
}

bool shape_of(const map_input& in, const zarn_hit_object& object, slider_shape& shape) {
    if (object.slider_index < 0 || static_cast<uint64_t>(object.slider_index) >= in.sliders.count) return false;
    const zarn_slider& slider = in.sliders[static_cast<uint64_t>(object.slider_index)];
    if (!in.curve_points.holds(slider.first_point, slider.point_count)) return false;
    if (!in.curve_segments.holds(slider.first_segment, slider.segment_count)) return false;
    if (!usable_coordinate(object.x) || !usable_coordinate(object.y)) return false;
    const zarn_curve_point* points = in.curve_points.data + slider.first_point;
    // Every point is checked without an early way out: a slider's points
    // nearly always pass, and the loop then runs free of branches.
    bool usable = true;
    for (int32_t i = 0; i < slider.point_count; ++i) {
        usable &= usable_coordinate(points[i].x) & usable_coordinate(points[i].y);
    }
    if (!usable) return false;
    shape.slider = &slider;
    shape.list = {{object.x, object.y}, points, static_cast<uint64_t>(slider.point_count)};
    shape.segments = in.curve_segments.data + slider.first_segment;
    shape.segment_count = static_cast<uint64_t>(slider.segment_count);
    return true;
}

}  // namespace zarn_play
