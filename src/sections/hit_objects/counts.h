// The running counts of the four hit object arrays during one call: the
// document walk keeps them, the section and the slider readers advance them.
#pragma once

#include <cstdint>

namespace zarn {

// In the order of the arrays in the result.
struct zarn_hit_object_counts {
    uint64_t hit_objects;
    uint64_t sliders;
    uint64_t curve_segments;
    uint64_t curve_points;
};

}  // namespace zarn
