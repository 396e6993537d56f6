#include "sections/hit_objects/slider_params.h"

#include "base/config.h"
#include "base/lines.h"
#include "base/spans.h"
#include "scan/decimal_scan.h"
#include "scan/int_scan.h"
#include "sections/hit_objects/slider_path.h"
#include "sections/hit_objects/slider_tail.h"

namespace zarn {

namespace {

constexpr int64_t slides_limit = 9000;
constexpr double length_limit = 131072.0;

// What follows the point list. Absent text fields stay {0, null}.
struct slider_tail {
    int64_t slides = 0;  // as read: it bounds the edge-set check
    double length = 0.0;
    zarn_span edge_sounds{0, nullptr};
    zarn_span edge_sets{0, nullptr};
    zarn_span hit_sample{0, nullptr};
};

const uint8_t* span_end(const zarn_span& span) {
    return reinterpret_cast<const uint8_t*>(span.data) + span.length;
}

// Edge sounds, edge sets and hit sample, each running to the next comma;
// whatever follows a fourth comma is not read.
void cut_text_fields(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end, slider_tail* tail) {
    zarn_span* const fields[] = {&tail->edge_sounds, &tail->edge_sets, &tail->hit_sample};
#if ZARN_FAST_PATHS
    zarn_cut_fields_fast(p, line_end, text_end, fields, 3);
#else
    (void)text_end;
    for (zarn_span* field : fields) {
        const uint8_t* comma = zarn_find_byte(p, line_end, ',');
        *field = zarn_span_between(p, comma);
        if (comma == line_end) return;
        p = comma + 1;
    }
#endif
}

// One edge set per slide end, so only the items up to one past the larger
// of 1 and the slides are checked; items after them are not looked at.
bool edge_sets_pass(const zarn_span& edge_sets, int64_t slides ZARN_WHY_PARAMETER) {
    if (edge_sets.length == 0) return true;
#if ZARN_FAST_PATHS
    if (zarn_is_plain_edge_sets(edge_sets)) return true;
#endif
    const uint8_t* p = reinterpret_cast<const uint8_t*>(edge_sets.data);
    const uint8_t* end = span_end(edge_sets);
    const int64_t checked_items = (slides > 1 ? slides : 1) + 1;
    for (int64_t item = 0; item < checked_items; ++item) {
        const uint8_t* bar = zarn_find_byte(p, end, '|');
        if (!zarn_check_colon_ints(static_cast<size_t>(bar - p), p, false)) {
            return ZARN_WHY(zarn_finding::slider_edge_sets, reinterpret_cast<const uint8_t*>(edge_sets.data));
        }
        if (bar == end) return true;
        p = bar + 1;
    }
    return true;
}

bool text_fields_pass(const slider_tail& tail ZARN_WHY_PARAMETER) {
    const zarn_span& sample = tail.hit_sample;
    if (!zarn_check_colon_ints(sample.length, reinterpret_cast<const uint8_t*>(sample.data), true)) {
        return ZARN_WHY(zarn_finding::slider_hit_sample, reinterpret_cast<const uint8_t*>(sample.data));
    }
    return edge_sets_pass(tail.edge_sets, tail.slides ZARN_WHY_ARGUMENT(why));
}

// The slides count after its comma, and the blanks around it.
const uint8_t* scan_slides(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end, int64_t* slides) {
#if ZARN_FAST_PATHS
    if (const uint8_t* stop = zarn_read_slides_fast(p, line_end, text_end, slides)) return stop;
#else
    (void)text_end;
#endif
    return zarn_scan_int(p, line_end, slides);
}

// The length after its comma, and the blanks around it.
const uint8_t* scan_length(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end, double* length) {
    return zarn_scan_double_limited_in_text(p, line_end, text_end, length, length_limit);
}

// The length from `p` (after its comma), then optionally ",edge sounds,edge
// sets,hit sample".
bool read_length_and_text_fields(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                 slider_tail* tail ZARN_WHY_PARAMETER) {
    const uint8_t* stop = scan_length(p, line_end, text_end, &tail->length);
    if (stop == p) return ZARN_WHY(zarn_finding::slider_length, p);
    if (stop == line_end) return true;
    if (*stop != ',') return ZARN_WHY(zarn_finding::slider_length, p);

#if ZARN_FAST_PATHS
    if (zarn_take_plain_text_fields(stop + 1, line_end, &tail->edge_sounds, &tail->edge_sets, &tail->hit_sample)) {
        return true;
    }
#endif
    cut_text_fields(stop + 1, line_end, text_end, tail);
    return text_fields_pass(*tail ZARN_WHY_ARGUMENT(why));
}

// Slides from `p` (after its comma); then optionally ",length" and the text
// fields.
bool read_slider_tail(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                      slider_tail* tail ZARN_WHY_PARAMETER) {
    const uint8_t* length = nullptr;
#if ZARN_FAST_PATHS
    length = zarn_read_one_digit_slides(p, line_end, &tail->slides);
#endif
    if (length == nullptr) {
        const uint8_t* stop = scan_slides(p, line_end, text_end, &tail->slides);
        if (stop == p || tail->slides > slides_limit) return ZARN_WHY(zarn_finding::slider_slides, p);
        if (stop == line_end) return true;
        if (*stop != ',') return ZARN_WHY(zarn_finding::slider_slides, p);
        length = stop + 1;
    }
    return read_length_and_text_fields(length, line_end, text_end, tail ZARN_WHY_ARGUMENT(why));
}

bool store_slider(const zarn_slider_path& path, const slider_tail& tail, zarn_hit_object* record) {
    zarn_result* result = path.result;
    zarn_hit_object_counts* counts = path.counts;
    if (counts->sliders >= result->sliders_count) return false;
    // Written member by member in its slot (the padding too, zero), so that
    // no copy of the record is made on the way.
    zarn_slider& slider = result->sliders[counts->sliders];
    slider.first_point = static_cast<int32_t>(path.first_point);
    slider.point_count = static_cast<int32_t>(zarn_slider_point_count(path));
    slider.first_segment = static_cast<int32_t>(path.first_segment);
    slider.segment_count = static_cast<int32_t>(counts->curve_segments - path.first_segment);
    slider.slides = tail.slides >= 1 ? static_cast<int32_t>(tail.slides) : 1;
    slider.curve_type = path.curve_type;
    slider.padding_[0] = slider.padding_[1] = slider.padding_[2] = 0;
    slider.length = tail.length > 0.0 ? tail.length : 0.0;
    slider.edge_sounds = tail.edge_sounds;
    slider.edge_sets = tail.edge_sets;
    record->slider_index = static_cast<int32_t>(counts->sliders);
    record->hit_sample = tail.hit_sample;
    ++counts->sliders;
    return true;
}

}  // namespace

bool zarn_parse_slider_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                              const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER) {
    return zarn_parse_slider_params_in_text(result, counts, record, p, line_end, line_end ZARN_WHY_ARGUMENT(why));
}

bool zarn_parse_slider_params_in_text(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                                      const uint8_t* p, const uint8_t* line_end,
                                      const uint8_t* text_end ZARN_WHY_PARAMETER) {
    zarn_slider_path path = zarn_begin_slider_path(result, counts, text_end);
#if ZARN_DIAGNOSTICS
    path.why = why;
#endif
    slider_tail tail;
    const uint8_t* list_end = zarn_read_slider_path(&path, p, line_end);
    if (list_end != nullptr && read_slider_tail(list_end + 1, line_end, text_end, &tail ZARN_WHY_ARGUMENT(why)) &&
        zarn_close_slider_path(&path) && store_slider(path, tail, record)) {
        return true;
    }
    // A full segment or slider array: the steps before gave no reason.
    ZARN_WHY_NOTE(why, zarn_finding::array_full, p);
    zarn_roll_back_slider_path(path);
    return false;
}

}  // namespace zarn
