// The path of a slider: its curve type, its control points and, for format
// versions above 127, the segments that letters inside the point list begin.
// Points and segment records are written while the list is read; a line that
// is rejected later puts both counts back, so what it wrote is overwritten.
#pragma once

#include <cstdint>

#include "base/config.h"
#include "base/diagnostics.h"
#include "sections/hit_objects/counts.h"
#include "zarn.h"

namespace zarn {

struct zarn_slider_path {
    zarn_result* result;
    zarn_hit_object_counts* counts;
    bool segment_letters;  // a letter after '|' begins a segment (versions above 127)
    bool truncate_points;  // whole coordinates only (versions 127 and lower)
    const uint8_t* text_end;  // the block decoders may load up to here
    uint64_t first_point;    // index of the slider's first point in `curve_points`
    uint64_t first_segment;  // segment records stored before this slider
    bool has_segments;       // a degree after the first letter or a letter in the list
    uint8_t curve_type;
    // The segment being read.
    uint8_t letter;
    uint8_t has_degree;
    uint32_t degree;
    uint64_t segment_first;  // its first point, counted from the slider's first
#if ZARN_DIAGNOSTICS
    zarn_why why;  // where the reason of a rejection goes
#endif
};

// 'B', 'C', 'L' and 'P' as bits counted from 'B': one test instead of four.
inline constexpr unsigned curve_letter_bits = 1u << ('B' - 'B') | 1u << ('C' - 'B') | 1u << ('L' - 'B') | 1u << ('P' - 'B');

inline bool is_curve_letter(uint8_t c) {
    const unsigned offset = static_cast<unsigned>(c) - 'B';
    return offset < 32 && ((curve_letter_bits >> offset) & 1) != 0;
}

// Remembers the point and segment counts as they are before the slider. The
// line lies in a text that ends at `text_end`.
zarn_slider_path zarn_begin_slider_path(zarn_result* result, zarn_hit_object_counts* counts,
                                        const uint8_t* text_end);

// Reads the curve type, an optional degree and the point list from `p` (the
// first byte after the hit sound's comma). Returns the ',' that ends the
// list, or nullptr when the line is rejected (also when an array is full).
const uint8_t* zarn_read_slider_path(zarn_slider_path* path, const uint8_t* p, const uint8_t* line_end);

// Writes the record of the last segment, when the slider has segments.
// False when `curve_segments` is full.
bool zarn_close_slider_path(zarn_slider_path* path);

// Number of points the slider has so far.
inline uint64_t zarn_slider_point_count(const zarn_slider_path& path) {
    return path.counts->curve_points - path.first_point;
}

// Puts the point and segment counts back to where the slider began.
inline void zarn_roll_back_slider_path(const zarn_slider_path& path) {
    path.counts->curve_points = path.first_point;
    path.counts->curve_segments = path.first_segment;
}

}  // namespace zarn
