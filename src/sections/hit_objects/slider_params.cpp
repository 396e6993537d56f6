#include "sections/hit_objects/slider_params.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "base/config.h"
#include "base/limits.h"
#include "base/lines.h"
#include "base/spans.h"
#include "scan/decimal_scan.h"
#include "scan/int_scan.h"
#include "sections/hit_objects/fast/plain_slider_path.h"
#include "sections/hit_objects/fast/slider_tail.h"
#include "sections/hit_objects/hit_sample.h"
#include "sections/hit_objects/slider_path.h"
#include "simd/attributes.h"

namespace zarn {

namespace {


// The numbers and text fields after the point list go straight to where
// they are kept: the slides, length, edge sounds and edge sets to the
// slider's slot, the hit sample to its hit object record. Absent text fields
// are {0, null}.
struct slider_tail_out {
    zarn_slider* slider;
    zarn_span* hit_sample;
};

const uint8_t* span_end(const zarn_span& span) {
    return reinterpret_cast<const uint8_t*>(span.data) + span.length;
}

// Fewer than one slide is stored as one.
void store_slides(slider_tail_out out, int64_t slides) {
    out.slider->slides = slides >= 1 ? static_cast<int32_t>(slides) : 1;
}

void clear_text_fields(slider_tail_out out) {
    out.slider->edge_sounds = {0, nullptr};
    out.slider->edge_sets = {0, nullptr};
    *out.hit_sample = {0, nullptr};
}

// Edge sounds, edge sets and hit sample, each running to the next comma;
// whatever follows a fourth comma is not read. A field that is not reached
// stays empty.
void cut_text_fields(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                     slider_tail_out out) {
    clear_text_fields(out);
    zarn_span* const fields[] = {&out.slider->edge_sounds, &out.slider->edge_sets, out.hit_sample};
    if constexpr (zarn_fast_paths) {
        zarn_cut_fields_fast(p, line_end, text_end, fields, 3);
        return;
    }
    for (zarn_span* field : fields) {
        const uint8_t* comma = zarn_find_byte(p, line_end, ',');
        *field = zarn_span_between(p, comma);
        if (comma == line_end) return;
        p = comma + 1;
    }
}

// One edge set per slide end, so only the items up to one past the larger
// of 1 and the slides are checked; items after them are not looked at.
bool edge_sets_pass(const zarn_span& edge_sets, int64_t slides ZARN_WHY_PARAMETER) {
    if (edge_sets.length == 0) return true;
    if constexpr (zarn_fast_paths) {
        if (zarn_is_plain_edge_sets(edge_sets)) return true;
    }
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

bool text_fields_pass(slider_tail_out out ZARN_WHY_PARAMETER) {
    const zarn_span& sample = *out.hit_sample;
    if (!zarn_check_colon_ints(sample.length, reinterpret_cast<const uint8_t*>(sample.data), true)) {
        return ZARN_WHY(zarn_finding::slider_hit_sample, reinterpret_cast<const uint8_t*>(sample.data));
    }
    // The slides as stored are at least 1, which the check counts alike.
    return edge_sets_pass(out.slider->edge_sets, out.slider->slides ZARN_WHY_ARGUMENT(why));
}

// The slides count after its comma, and the blanks around it.
const uint8_t* scan_slides(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end, int64_t* slides) {
    if constexpr (zarn_fast_paths) {
        if (const uint8_t* stop = zarn_read_slides_fast(p, line_end, text_end, slides)) return stop;
    }
    return zarn_scan_int(p, line_end, slides);
}

// The length after its comma, and the blanks around it.
const uint8_t* scan_length(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end, double* length) {
    return zarn_scan_double_limited_in_text(p, line_end, text_end, length, zarn_slider_length_limit);
}

// The length from `p` (after its comma), then optionally ",edge sounds,edge
// sets,hit sample".
bool read_length_and_text_fields(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                 slider_tail_out out ZARN_WHY_PARAMETER) {
    double length;  // written by the scan whenever it reads a length
    const uint8_t* stop = scan_length(p, line_end, text_end, &length);
    if (stop == p) return ZARN_WHY(zarn_finding::slider_length, p);
    out.slider->length = length > 0.0 ? length : 0.0;
    if (stop == line_end) {
        clear_text_fields(out);
        return true;
    }
    if (*stop != ',') return ZARN_WHY(zarn_finding::slider_length, p);

    if constexpr (zarn_fast_paths) {
        if (zarn_take_plain_text_fields(stop + 1, line_end, &out.slider->edge_sounds, &out.slider->edge_sets,
                                        out.hit_sample)) {
            return true;
        }
    }
    cut_text_fields(stop + 1, line_end, text_end, out);
    return text_fields_pass(out ZARN_WHY_ARGUMENT(why));
}

// Slides from `p` (after its comma); then optionally ",length" and the text
// fields. Out of line, with the
// length inlined: one copy serves both readers, and the plain point loop
// before it keeps its registers.
ZARN_NOINLINE bool read_slider_tail(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                    slider_tail_out out ZARN_WHY_PARAMETER) {
    int64_t slides;  // written by the reader that takes the field
    const uint8_t* length = nullptr;
    if constexpr (zarn_fast_paths) length = zarn_read_one_digit_slides(p, line_end, &slides);
    if (length == nullptr) {
        const uint8_t* stop = scan_slides(p, line_end, text_end, &slides);
        if (stop == p || slides > zarn_slides_limit) return ZARN_WHY(zarn_finding::slider_slides, p);
        if (stop == line_end) {
            store_slides(out, slides);
            out.slider->length = 0.0;
            clear_text_fields(out);
            return true;
        }
        if (*stop != ',') return ZARN_WHY(zarn_finding::slider_slides, p);
        length = stop + 1;
    }
    store_slides(out, slides);
    return read_length_and_text_fields(length, line_end, text_end, out ZARN_WHY_ARGUMENT(why));
}

// The members that place the slider's points and segments in their arrays.
void write_slider_layout(zarn_slider* slider, uint8_t curve_type, uint64_t first_point, uint64_t point_end,
                         uint64_t first_segment, uint64_t segment_end) {
    slider->first_point = static_cast<int32_t>(first_point);
    slider->point_count = static_cast<int32_t>(point_end - first_point);
    slider->first_segment = static_cast<int32_t>(first_segment);
    slider->segment_count = static_cast<int32_t>(segment_end - first_segment);
    // The curve type and the three padding bytes after it, zero, in one
    // store.
    static_assert(std::endian::native == std::endian::little, "the curve type is the low byte of the word");
    static_assert(offsetof(zarn_slider, padding_) == offsetof(zarn_slider, curve_type) + 1 &&
                  sizeof(slider->padding_) == 3);
    const uint32_t type_and_padding = curve_type;
    std::memcpy(reinterpret_cast<unsigned char*>(slider) + offsetof(zarn_slider, curve_type), &type_and_padding, 4);
}

// Any path, segments included. The slider is read into its slot, or into a
// scratch record when `sliders` is full: the line is then rejected after it
// was read, so that a reason of an earlier step is the one given. Out of
// line: the plain reader before it keeps its registers.
ZARN_NOINLINE bool parse_slider_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                                       const uint8_t* p, const uint8_t* line_end,
                                       const uint8_t* text_end ZARN_WHY_PARAMETER) {
    zarn_slider_path path = zarn_begin_slider_path(result, counts, text_end);
#if ZARN_DIAGNOSTICS
    path.why = why;
#endif
    const uint64_t slot = counts->sliders;
    zarn_slider scratch;
    const bool has_slot = slot < result->sliders_count;
    zarn_slider* slider = has_slot ? &result->sliders[slot] : &scratch;
    const uint8_t* list_end = zarn_read_slider_path(&path, p, line_end);
    if (list_end != nullptr &&
        read_slider_tail(list_end + 1, line_end, text_end, {slider, &record->hit_sample} ZARN_WHY_ARGUMENT(why)) &&
        zarn_close_slider_path(&path) && has_slot) {
        write_slider_layout(slider, path.curve_type, path.first_point, counts->curve_points, path.first_segment,
                            counts->curve_segments);
        record->slider_index = static_cast<int32_t>(slot);
        counts->sliders = slot + 1;
        return true;
    }
    // A full segment or slider array: the steps before gave no reason.
    ZARN_WHY_NOTE(why, zarn_finding::array_full, p);
    zarn_roll_back_slider_path(path);
    return false;
}

enum class plain_outcome { accepted, rejected, declined };

// A slider whose path has the plain form, with room in `sliders`: written
// in its slot as it is read, without segments. Declined when the path has
// another form; a rejection comes from what follows the path, whose reading
// is the general one. A template on the fast paths, so that a build
// without them never instantiates the decoder's call and links without the
// fast/ folder.
template <bool with_fast_paths = zarn_fast_paths>
plain_outcome parse_plain_slider(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                                 const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end) {
    if constexpr (!with_fast_paths) {
        return plain_outcome::declined;
    } else {
        const uint64_t slot = counts->sliders;
        if (slot >= result->sliders_count) return plain_outcome::declined;
        const uint64_t first_point = counts->curve_points;
        const zarn_plain_slider_path path = zarn_read_plain_slider_path(result, first_point, p, line_end, text_end);
        if (path.list_end == nullptr) return plain_outcome::declined;
        zarn_slider* slider = &result->sliders[slot];
        if (!read_slider_tail(path.list_end + 1, line_end, text_end,
                              {slider, &record->hit_sample} ZARN_WHY_ARGUMENT(zarn_why()))) {
            return plain_outcome::rejected;
        }
        const uint64_t segments = counts->curve_segments;
        write_slider_layout(slider, *p, first_point, path.point_end, segments, segments);
        record->slider_index = static_cast<int32_t>(slot);
        counts->curve_points = path.point_end;
        counts->sliders = slot + 1;
        return plain_outcome::accepted;
    }
}

}  // namespace

bool zarn_parse_slider_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                              const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER) {
    return zarn_parse_slider_params_in_text(result, counts, record, p, line_end, line_end ZARN_WHY_ARGUMENT(why));
}

bool zarn_parse_slider_params_in_text(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                                      const uint8_t* p, const uint8_t* line_end,
                                      const uint8_t* text_end ZARN_WHY_PARAMETER) {
    if constexpr (zarn_fast_paths) {
        const plain_outcome plain = parse_plain_slider(result, counts, record, p, line_end, text_end);
        if (plain != plain_outcome::declined) return plain == plain_outcome::accepted;
    }
    return parse_slider_params(result, counts, record, p, line_end, text_end ZARN_WHY_ARGUMENT(why));
}

}  // namespace zarn
