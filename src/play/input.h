// The arrays of a parse result as the derivation may read them: a count
// word that exceeds what a pointer can address, or an array without
// storage, is taken as empty, so that every index below a count stays
// inside memory the host described.
#pragma once

#include <stdint.h>

#include "zarn.h"

namespace zarn_play {

template <typename T>
struct array_view {
    const T* data = nullptr;
    uint64_t count = 0;

    const T& operator[](uint64_t i) const { return data[i]; }
    bool holds(int64_t first, int64_t n) const {
        return first >= 0 && n >= 0 && static_cast<uint64_t>(first) <= count &&
               static_cast<uint64_t>(n) <= count - static_cast<uint64_t>(first);
    }
};

template <typename T>
array_view<T> view_of(const T* data, uint64_t count) {
    if (data == nullptr || count > UINT64_MAX / 2 / sizeof(T)) return {};
    return {data, count};
}

struct map_input {
    array_view<zarn_timing_point> timing_points;
    array_view<zarn_hit_object> hit_objects;
    array_view<zarn_slider> sliders;
    array_view<zarn_curve_segment> curve_segments;
    array_view<zarn_curve_point> curve_points;
    array_view<zarn_break> breaks;
    uint64_t colour_count = 0;
    double slider_multiplier = 1.4;
    double tick_rate = 1;
};

// The arrays and the two difficulty settings the derivation reads.
map_input read_input(const zarn_result& result);

}  // namespace zarn_play
