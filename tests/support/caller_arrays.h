// Caller arrays of chosen capacities, handed to a result record the way a
// host hands them over: storage and full capacity, or a null pointer and 0.
#pragma once

#include <cstddef>
#include <vector>

#include "zarn.h"

namespace zarn_test {

struct capacities {
    size_t breaks = 64;
    size_t combo_colours = 64;
    size_t timing_points = 256;
    size_t hit_objects = 1024;
    size_t sliders = 1024;
    size_t curve_segments = 1024;
    size_t curve_points = 4096;
    size_t velocity_presets = 16;
};

struct caller_arrays {
    explicit caller_arrays(const capacities& caps)
        : breaks(caps.breaks),
          combo_colours(caps.combo_colours),
          timing_points(caps.timing_points),
          hit_objects(caps.hit_objects),
          sliders(caps.sliders),
          curve_segments(caps.curve_segments),
          curve_points(caps.curve_points),
          velocity_presets(caps.velocity_presets) {}

    // Points every array word of `result` at its storage, with its capacity.
    void hand_to(zarn_result& result) {
        attach(result.breaks, result.breaks_count, breaks);
        attach(result.combo_colours, result.combo_colours_count, combo_colours);
        attach(result.timing_points, result.timing_points_count, timing_points);
        attach(result.hit_objects, result.hit_objects_count, hit_objects);
        attach(result.sliders, result.sliders_count, sliders);
        attach(result.curve_segments, result.curve_segments_count, curve_segments);
        attach(result.curve_points, result.curve_points_count, curve_points);
        attach(result.velocity_presets, result.velocity_presets_count, velocity_presets);
    }

    std::vector<zarn_break> breaks;
    std::vector<uint32_t> combo_colours;
    std::vector<zarn_timing_point> timing_points;
    std::vector<zarn_hit_object> hit_objects;
    std::vector<zarn_slider> sliders;
    std::vector<zarn_curve_segment> curve_segments;
    std::vector<zarn_curve_point> curve_points;
    std::vector<double> velocity_presets;

private:
    template <typename T>
    static void attach(T*& pointer, uint64_t& count, std::vector<T>& storage) {
        pointer = storage.empty() ? nullptr : storage.data();
        count = storage.size();
    }
};

}  // namespace zarn_test
