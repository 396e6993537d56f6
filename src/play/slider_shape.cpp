#include "play/slider_shape.h"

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

}  // namespace zarn_play
