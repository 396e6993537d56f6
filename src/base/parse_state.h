// State shared between the document walk and the section parsers during one
// call. Nothing here outlives the call.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// Running counts of the four hit object arrays, in this order.
struct zarn_hit_object_counts {
    uint64_t hit_objects;
    uint64_t sliders;
    uint64_t curve_segments;
    uint64_t curve_points;
};

}  // namespace zarn
