#include "sections/hit_objects/slider_path.h"

#include "base/config.h"
#include "base/lines.h"
#include "scan/decimal_scan.h"
#include "scan/int_scan.h"
#include "sections/hit_objects/fast/points.h"
#include "sections/hit_objects/leading_fields.h"
#include "sections/hit_objects/record.h"

namespace zarn {

namespace {


// The degree after a 'B' starts with a digit; the scanner passes over the
// blanks after it. A degree must be at least 1.
const uint8_t* read_degree(const uint8_t* p, const uint8_t* line_end, uint32_t* degree) {
    int64_t value = 0;
    const uint8_t* stop = zarn_scan_int(p, line_end, &value);
    if (stop == p || value < 1) return nullptr;
    *degree = static_cast<uint32_t>(value);
    return stop;
}

bool carries_degree(uint8_t letter, const uint8_t* p, const uint8_t* line_end) {
    // The letter is data: tested without a branch of its own.
    return p < line_end && ((letter == 'B') & is_digit(*p));
}

bool append_point(zarn_slider_path* path, zarn_curve_point point) {
    zarn_hit_object_counts* counts = path->counts;
    if (counts->curve_points >= path->result->curve_points_count) return false;
    if (path->truncate_points) {
        point.x = zarn_truncate_coordinate(point.x);
        point.y = zarn_truncate_coordinate(point.y);
    }
    path->result->curve_points[counts->curve_points++] = point;
    return true;
}

// Plain points, written straight into `curve_points` when it has room for
// two (a second slot written beyond a single point taken lies past the
// count). Whole coordinates need no version rule. Without that room the
// points are left to the general steps, which stop at the full array.
// A template on the fast paths, so that a build without them never
// instantiates the decoder's call and links without the fast/ folder.
template <bool with_fast_paths = zarn_fast_paths>
zarn_fast_points take_fast_points(zarn_slider_path* path, const uint8_t* bar, const uint8_t* line_end) {
    if constexpr (!with_fast_paths) {
        return {0, nullptr};
    } else {
        zarn_hit_object_counts* counts = path->counts;
        const uint64_t used = counts->curve_points;
        if (path->result->curve_points_count - used < 2) return {0, nullptr};
        const zarn_fast_points fast =
            zarn_decode_points_fast(bar, line_end, path->text_end, path->result->curve_points + used);
        counts->curve_points = used + fast.count;
        return fast;
    }
}

// Closes the current segment with its points up to `point_end` (relative,
// exclusive).
bool append_segment(zarn_slider_path* path, uint64_t point_end) {
    zarn_hit_object_counts* counts = path->counts;
    if (counts->curve_segments >= path->result->curve_segments_count) return false;
    zarn_curve_segment segment{};
    segment.curve_type = path->letter;
    segment.degree = path->degree;
    segment.has_degree = path->has_degree;
    segment.first_point = static_cast<int32_t>(path->segment_first);
    segment.point_count = static_cast<int32_t>(point_end - path->segment_first);
    path->result->curve_segments[counts->curve_segments++] = segment;
    return true;
}

enum class axis { x, y };

// A coordinate of a point. Plain short digit runs that end where the
// general reading would stop (a ':' after x; a '|', ':' or ',' after y) are
// converted directly.
template <axis which>
const uint8_t* scan_coordinate(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end, float* value) {
    if constexpr (zarn_fast_paths) {
        const zarn_fast_coordinate fast =
            which == axis::x ? zarn_read_x_fast(p, line_end, text_end) : zarn_read_y_fast(p, line_end, text_end);
        if (fast.next != nullptr) {
            *value = fast.value;
            return fast.next;
        }
    }
    return zarn_scan_float_limited(p, line_end, value, zarn_coordinate_limit);
}

// "x:y" from `p`; returns the position where y ended.
const uint8_t* read_point(zarn_slider_path* path, const uint8_t* p, const uint8_t* line_end) {
    [[maybe_unused]] const uint8_t* point_start = p;
    zarn_curve_point point;
    const uint8_t* stop = scan_coordinate<axis::x>(p, line_end, path->text_end, &point.x);
    if (stop == p || stop == line_end || *stop != ':') {
        // An x without its ':' is a point without y.
        ZARN_WHY_NOTE(path->why, p < line_end && is_curve_letter(*p) ? zarn_finding::slider_segment_letter
                                 : stop == p                          ? zarn_finding::slider_point_x
                                                                      : zarn_finding::slider_point_y, p);
        return nullptr;
    }
    p = stop + 1;
    stop = scan_coordinate<axis::y>(p, line_end, path->text_end, &point.y);
    if (stop == p) {
        ZARN_WHY_NOTE(path->why, zarn_finding::slider_point_y, point_start);
        return nullptr;
    }
    if (!append_point(path, point)) {
        ZARN_WHY_NOTE(path->why, zarn_finding::array_full, p);
        return nullptr;
    }
    return stop;
}

// "L|x:y" from the letter: the point after the letter is shared by the
// segment it closes and the one it begins.
const uint8_t* read_segment_start(zarn_slider_path* path, const uint8_t* p, const uint8_t* line_end) {
    const uint8_t letter = *p++;
    uint32_t degree = path->degree;
    uint8_t has_degree = 0;
    if (carries_degree(letter, p, line_end)) {
        [[maybe_unused]] const uint8_t* digits = p;
        p = read_degree(p, line_end, &degree);
        if (p == nullptr) {
            ZARN_WHY_NOTE(path->why, zarn_finding::slider_degree, digits);
            return nullptr;
        }
        has_degree = 1;
    }
    if (p == line_end || *p != '|') {
        ZARN_WHY_NOTE(path->why, zarn_finding::slider_path_end, p);
        return nullptr;
    }
    p = read_point(path, p + 1, line_end);
    if (p == nullptr) return nullptr;
    const uint64_t shared_point = zarn_slider_point_count(*path) - 1;
    if (!append_segment(path, shared_point + 1)) {
        ZARN_WHY_NOTE(path->why, zarn_finding::curve_segments_full, p);
        return nullptr;
    }
    path->letter = letter;
    path->degree = degree;
    path->has_degree = has_degree;
    path->segment_first = shared_point;
    path->has_segments = true;
    return p;
}

// One item of the list, from its '|'.
const uint8_t* read_list_item(zarn_slider_path* path, const uint8_t* bar, const uint8_t* line_end) {
    const uint8_t* p = bar + 1;
    if (path->segment_letters && p < line_end && is_curve_letter(*p)) return read_segment_start(path, p, line_end);
    return read_point(path, p, line_end);
}

// The first letter, and the degree a 'B' may carry. The line goes on after them.
const uint8_t* read_curve_type(zarn_slider_path* path, const uint8_t* p, const uint8_t* line_end) {
    if (p == line_end || !is_curve_letter(*p)) {
        ZARN_WHY_NOTE(path->why, zarn_finding::slider_curve_type, p);
        return nullptr;
    }
    path->curve_type = *p;
    path->letter = *p;
    ++p;
    if (carries_degree(path->letter, p, line_end)) {
        [[maybe_unused]] const uint8_t* digits = p;
        p = read_degree(p, line_end, &path->degree);
        if (p == nullptr) {
            ZARN_WHY_NOTE(path->why, zarn_finding::slider_degree, digits);
            return nullptr;
        }
        path->has_degree = 1;
        path->has_segments = path->segment_letters;
    }
    if (p == line_end) ZARN_WHY_NOTE(path->why, zarn_finding::slider_path_end, p);
    return p == line_end ? nullptr : p;
}

}  // namespace

zarn_slider_path zarn_begin_slider_path(zarn_result* result, zarn_hit_object_counts* counts,
                                        const uint8_t* text_end) {
    zarn_slider_path path{};
    path.result = result;
    path.counts = counts;
    path.text_end = text_end;
    path.segment_letters = result->format_version > 127;
    path.truncate_points = zarn_coordinates_truncated(result->format_version);
    path.first_point = counts->curve_points;
    path.first_segment = counts->curve_segments;
    return path;
}

const uint8_t* zarn_read_slider_path(zarn_slider_path* path, const uint8_t* p, const uint8_t* line_end) {
    p = read_curve_type(path, p, line_end);
    if (p == nullptr) return nullptr;
    // Invariant: p lies before the line end.
    while (*p == '|') {
        if constexpr (zarn_fast_paths) {
            const zarn_fast_points fast = take_fast_points(path, p, line_end);
            if (fast.count != 0) {
                p = fast.next;
                continue;
            }
        }
        p = read_list_item(path, p, line_end);
        if (p == nullptr || p == line_end) {
            if (p == line_end) ZARN_WHY_NOTE(path->why, zarn_finding::slider_path_end, p);
            return nullptr;
        }
    }
    if (*p != ',') ZARN_WHY_NOTE(path->why, zarn_finding::slider_path_end, p);
    return *p == ',' ? p : nullptr;
}

bool zarn_close_slider_path(zarn_slider_path* path) {
    if (!path->has_segments) return true;
    return append_segment(path, zarn_slider_point_count(*path));
}

}  // namespace zarn
