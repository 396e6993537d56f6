// The block decoders of slider points: plain-digit pairs from the block at a
// '|', and single coordinates. (The leading fields of a line are decoded in
// leading_fields_block.h, the numbers and fields after the points in
// slider_tail.h.) Each one either takes the text, with exactly the
// result the general reading would give, or declines and leaves it to the
// general reading. Only the shipped build compiles and calls them.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// Up to two points decoded at once.
struct zarn_fast_points {
    uint32_t count;       // 0: declined, the general steps read the point at the '|'
    const uint8_t* next;  // after the last point taken: a '|' or ',' before the line end
};

// At a '|' of a point list (before `line_end`): decodes the points that
// follow when they are plain digit pairs ("|123:45") ending on '|' or ',',
// and writes them to `out`, which has room for two points: both slots are
// written whatever the count, the second beyond a single point taken.
// A '|' followed by a segment letter is always declined. The points are
// whole numbers, so the version rule of coordinates leaves them unchanged.
// Here and below, bytes up to `text_end` (at or after the line end) may be
// loaded, but nothing past the line end is used.
zarn_fast_points zarn_decode_points_fast(const uint8_t* bar, const uint8_t* line_end, const uint8_t* text_end,
                                         zarn_curve_point* out);

// A coordinate of 1 to 4 digits at `p` directly followed, inside the line,
// by one of the bytes the general reading may stop on: ':' after an x;
// '|', ':' or ',' after a y.
struct zarn_fast_coordinate {
    const uint8_t* next;  // the byte after the digits; null when declined
    float value;
};
zarn_fast_coordinate zarn_read_x_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end);
zarn_fast_coordinate zarn_read_y_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end);

}  // namespace zarn

