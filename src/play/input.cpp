#include "play/input.h"

#include <math.h>

#include "play/limits.h"

namespace zarn_play {

namespace {

// A setting the host left at a value the engine never stores (0, a
// negative number, NaN) was not in the map: the map's default holds. Any
// other value is held to the engine's own range.
double setting_or_default(double value, double fallback, double low, double high) {
    if (!(value > 0) || !isfinite(value)) return fallback;
    return value < low ? low : value > high ? high : value;
}

}  // namespace

map_input read_input(const zarn_result& r) {
    map_input in;
    in.timing_points = view_of(r.timing_points, r.timing_points_count);
    in.hit_objects = view_of(r.hit_objects, r.hit_objects_count);
    in.sliders = view_of(r.sliders, r.sliders_count);
    in.curve_segments = view_of(r.curve_segments, r.curve_segments_count);
    in.curve_points = view_of(r.curve_points, r.curve_points_count);
    in.breaks = view_of(r.breaks, r.breaks_count);
    in.colour_count = r.combo_colours == nullptr ? 0 : r.combo_colours_count;
    in.slider_multiplier = setting_or_default(r.slider_multiplier, default_slider_multiplier, 0.4, 3.6);
    in.tick_rate = setting_or_default(r.slider_tick_rate, default_tick_rate, 0.5, 8);
    return in;
}

}  // namespace zarn_play
