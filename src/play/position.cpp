/*
 * Finds points along a flattened slider path and where an object is at a given time.
 * point_at_distance binary-searches the path's distances; ball_at turns elapsed time into progress
 * across slides, then into a distance along the path. position_at checks the result and derived
 * records before reading them. Objects other than sliders stay at their own position.
 */
#include "play/position.h"

#include <math.h>

#include "play/input.h"
#include "zarn_rules.h"

namespace zarn_play {

// A NaN d fails the first test and gives the head.
vec2 point_at_distance(const zarn_path_point* path, uint64_t n, double d) {
    if (!(d > path[0].distance)) return {path[0].x, path[0].y};
    if (!(d < path[n - 1].distance)) return {path[n - 1].x, path[n - 1].y};
    // The first point at or beyond d; the one before it is short of d.
    uint64_t low = 1, high = n - 1;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (path[mid].distance < d) low = mid + 1;
        else high = mid;
    }
    return between(path, low, d);
}

vec2 ball_at(const zarn_path_point* path, uint64_t n, double elapsed, double span_duration, double length,
             int64_t slides) {
    // Progress counts slides. Without a positive span duration, any elapsed time past 0 jumps to
    // the end. Example: span 1000, elapsed 1500, 2 slides gives progress 1.5, slide 1, part 0.5,
    // reversed to 0.5.
    double progress = span_duration > 0 ? elapsed / span_duration : elapsed > 0 ? static_cast<double>(slides) : 0;
    if (!(progress > 0)) progress = 0;
    if (progress > static_cast<double>(slides)) progress = static_cast<double>(slides);
    double span = floor(progress);
    // Progress equal to slides stays on the last slide with part 1. With 2 slides that becomes
    // part 0 after reversal, so the ball is at the head.
    if (span >= static_cast<double>(slides)) span = static_cast<double>(slides - 1);
    double part = progress - span;
    if (fmod(span, 2) == 1) part = 1 - part;  // odd slides run back from the end
    return point_at_distance(path, n, part * length);
}

int32_t position_at(const zarn_result* result, const zarn_derived* derived, uint64_t object, double time,
                    zarn_position* position) {
    if (result == nullptr || derived == nullptr || position == nullptr || isnan(time)) return 0;
    const array_view<zarn_hit_object> objects = view_of(result->hit_objects, result->hit_objects_count);
    const array_view<zarn_derived_object> derived_objects = view_of(derived->objects, derived->objects_count);
    if (object >= objects.count || object >= derived_objects.count) return 0;
    const zarn_hit_object& o = objects[object];
    const zarn_derived_object& d = derived_objects[object];
    if (zarn_object_kind(o.type) != ZARN_KIND_SLIDER) {
        *position = {o.x, o.y};
        return 1;
    }
    const array_view<zarn_path_point> path = view_of(derived->path_points, derived->path_points_count);
    const array_view<zarn_slider> sliders = view_of(result->sliders, result->sliders_count);
    if (!d.timing_derived || d.path_point_count == 0 || o.slider_index < 0 ||
        static_cast<uint64_t>(o.slider_index) >= sliders.count ||
        d.first_path_point > path.count || d.path_point_count > path.count - d.first_path_point) {
        return 0;
    }
    const int32_t slides = sliders[static_cast<uint64_t>(o.slider_index)].slides;
    const vec2 p = ball_at(path.data + d.first_path_point, d.path_point_count, time - o.time, d.span_duration,
                           d.length, slides < 1 ? 1 : slides);
    *position = {static_cast<float>(p.x), static_cast<float>(p.y)};
    return 1;
}

}  // namespace zarn_play
