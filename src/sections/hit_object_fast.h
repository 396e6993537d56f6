// The block decoders of the commonest hit object text: the five leading
// fields of a line, the plain-digit points of a slider and the short numbers
// and fields after them. Each one either takes the text, with exactly the
// result the general reading would give, or declines and leaves it to the
// general reading. They exist only when ZARN_FAST_PATHS is 1.
#pragma once

#include "engine/config.h"

#if ZARN_FAST_PATHS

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
// The coordinates are whole numbers, so the version rule leaves them as they
// are.
bool zarn_decode_leading_fields_fast(const zarn_hit_object_line& line, zarn_leading_fields* fields);

// True when the rest of the line after the hit sound at `after_hit_sound` is
// ',' and exactly eight bytes digit ':' digit ':' digit ':' digit ':', the
// commonest hit sample, which passes its check without being read.
bool zarn_is_plain_hit_sample(const uint8_t* after_hit_sound, const uint8_t* line_end);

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
// Here and below, bytes up to `text_end` (at or after the line end) may be
// loaded, but nothing past the line end is used.
zarn_fast_points zarn_decode_points_fast(const uint8_t* bar, const uint8_t* line_end, const uint8_t* text_end);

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

#endif  // ZARN_FAST_PATHS
