#include "play/slider_shape.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "play/limits.h"

namespace zarn_play {

namespace {

// usable_coordinate for every point, on the bits of the floats: without its
// sign a float's bits order as its magnitude, and a NaN's lie above every
// number's, so |v| <= max_extent is bits <= those of max_extent. Both
// coordinates of a point at once, as the two halves of a 64-bit word: a half
// without its sign bit, plus 2^31 - 1 - limit, reaches bit 31 exactly when
// it is beyond the limit, and never carries into the other half. A slider's
// points nearly always pass: no early way out, no branch per point.
bool usable_points(const zarn_curve_point* points, uint64_t count) {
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

}  // namespace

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
    if (!usable_points(points, static_cast<uint64_t>(slider.point_count))) return false;
    shape.slider = &slider;
    shape.list = {{object.x, object.y}, points, static_cast<uint64_t>(slider.point_count)};
    shape.segments = in.curve_segments.data + slider.first_segment;
    shape.segment_count = static_cast<uint64_t>(slider.segment_count);
    return true;
}

}  // namespace zarn_play
