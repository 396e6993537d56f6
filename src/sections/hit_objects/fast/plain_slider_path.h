// A slider path of the commonest form read in one loop of the point
// decoder. Only the shipped build compiles and calls it.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// The commonest path: a curve letter without a degree and a list of plain
// points only. The points are written into `curve_points` from
// `first_point` on, but not counted.
struct zarn_plain_slider_path {
    const uint8_t* list_end;  // the ',' that ends the list; null when declined
    uint64_t point_end;       // index after the slider's last point
};

// Reads the path at `p` (the first byte after the hit sound's comma) when it
// has that form and `curve_points` has room for a point every four bytes of
// the line and two more.
// Declined for every other path: the general reading then reads it from
// `p` again, and overwrites what was written.
zarn_plain_slider_path zarn_read_plain_slider_path(const zarn_result* result, uint64_t first_point,
                                                   const uint8_t* p, const uint8_t* line_end,
                                                   const uint8_t* text_end);

}  // namespace zarn
