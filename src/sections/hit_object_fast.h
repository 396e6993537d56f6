// The block decoders of the commonest hit object text: the five leading
// fields of a line and the plain-digit points of a slider. Each one either
// takes the text, with exactly the result the general reading would give, or
// declines and leaves it to the general reading. They are called only when
// ZARN_FAST_PATHS is 1.
#pragma once

#include <cstdint>

#include "sections/hit_object_line.h"
#include "sections/hit_object_record.h"
#include "zarn.h"

namespace zarn {

// Decodes the leading fields of `line` from its block and masks. True when
// taken: `fields` holds what zarn_read_leading_fields would have read
// (`after_hit_sound` the ',' or line end after the hit sound) and the line
// counts as a fast one. False leaves the line to the classification and the
// general reading. A line taken here is never blank, a comment or a header.
bool zarn_decode_leading_fields_fast(const zarn_hit_object_line& line, zarn_leading_fields* fields);

// Up to two points decoded at once.
struct zarn_fast_points {
    uint32_t count;  // 0: declined, the general steps read the point at the '|'
    zarn_curve_point points[2];
    const uint8_t* next;  // after the last point taken: a '|' or ',' before the line end
};

// At a '|' of a point list (before `line_end`): decodes the points that
// follow when they are plain digit pairs ("|123:45") ending on '|' or ','.
// A '|' followed by a segment letter is always declined. The points are
// whole numbers, so the version rule of coordinates leaves them unchanged.
zarn_fast_points zarn_decode_points_fast(const uint8_t* bar, const uint8_t* line_end);

}  // namespace zarn
