// The [HitObjects] section: one object per line. Each line is found from the
// block that begins at it; its five leading fields are decoded from that
// block when the fast decoder takes the line, or else read by the general
// path after the line was classified. The kind-specific parameters follow,
// then the record is completed and appended.
#include "sections/hit_objects/line_walk.h"

#include "base/config.h"
#include "base/diagnostics.h"
#include "base/lines.h"
#include "base/spans.h"
#include "sections/hit_objects/fast/hold_note.h"
#include "sections/hit_objects/fast/leading_fields_block.h"
#include "sections/hit_objects/leading_fields.h"
#include "sections/hit_objects/line.h"
#include "sections/hit_objects/object_params.h"
#include "sections/hit_objects/record.h"
#include "sections/hit_objects/slider_params.h"
#include "simd/attributes.h"

namespace zarn {

namespace {

// What one call keeps while it walks its section. The tallies reach the
// result's counters when the call returns.
struct hit_object_walk {
    zarn_result* result;
    zarn_hit_object_counts* counts;
    double time_offset;  // converted once for all records
    const uint8_t* text_end;
    bool previous_is_spinner;
    uint32_t rejected_lines;
    uint32_t fast_lines;
    uint32_t slow_lines;
};

// The spinner flag carries over from an earlier section through the last
// stored record.
bool last_record_is_spinner(const zarn_result* result, const zarn_hit_object_counts* counts) {
    if (counts->hit_objects == 0) return false;
    const zarn_hit_object& last = result->hit_objects[counts->hit_objects - 1];
    return zarn_kind_of_type(last.type) == zarn_hit_object_kind::spinner;
}

// The first object of the parse and an object after a spinner start a combo.
bool starts_combo(const hit_object_walk* walk) { return walk->counts->hit_objects == 0 || walk->previous_is_spinner; }

// Completes the record in the next slot of `hit_objects` and takes it into
// the count. Inline, so that a caller that knows the kind keeps only its
// branch of the completion.
inline void commit_record(hit_object_walk* walk, zarn_hit_object* record, zarn_hit_object_kind kind) {
    zarn_hit_object_counts* counts = walk->counts;
    zarn_complete_record(record, kind, starts_combo(walk), walk->time_offset);
    ++counts->hit_objects;
    walk->previous_is_spinner = kind == zarn_hit_object_kind::spinner;
}

// ---- the shipped build's fast steps, tried first by take_line. They give
// the general readings they call no reasons: the diagnostic build, which
// reports reasons, never runs them.

// The hit sample of a hit circle after the hit sound's comma, when it has a
// plain form: the eight bytes "d:d:d:d:" or four plain numbers and a file.
bool plain_circle_sample(const hit_object_walk* walk, const uint8_t* after_hit_sound, const uint8_t* line_end,
                         zarn_span* hit_sample) {
    if (zarn_is_plain_hit_sample(after_hit_sound, line_end)) {
        *hit_sample = zarn_span_of(8, after_hit_sound + 1);
        return true;
    }
    if (*after_hit_sound != ',') return false;
    const ptrdiff_t length = zarn_plain_hit_sample_length(after_hit_sound + 1, line_end, walk->text_end);
    if (length < 0) return false;
    *hit_sample = zarn_span_of(static_cast<size_t>(length), after_hit_sound + 1);
    return true;
}

// A hit circle that the block decoder took, without a hit sample or with a
// plain one, is complete as it stands: it is written in place with the
// completion of every other hit circle. False leaves the line to
// take_object: another kind, another hit sample, or a full array.
bool store_plain_hit_circle(hit_object_walk* walk, const zarn_leading_fields& fields, const uint8_t* line_end) {
    if (zarn_kind_of_type(fields.type) != zarn_hit_object_kind::hit_circle) return false;
    zarn_span hit_sample{0, nullptr};
    if (fields.after_hit_sound != line_end && !plain_circle_sample(walk, fields.after_hit_sound, line_end, &hit_sample)) {
        return false;
    }
    zarn_result* result = walk->result;
    zarn_hit_object_counts* counts = walk->counts;
    const uint64_t slot = counts->hit_objects;
    if (slot >= result->hit_objects_count) return false;
    zarn_write_circle_or_slider_record(&result->hit_objects[slot], fields, zarn_hit_object_kind::hit_circle,
                                       starts_combo(walk), walk->time_offset, hit_sample);
    counts->hit_objects = slot + 1;
    walk->previous_is_spinner = false;
    return true;
}

// A slider that the block decoder took: its record is written whole before
// its parameters are read, which the first combo rule allows (it looks only
// at the objects before). False leaves the line to take_object: another
// kind, no comma after the hit sound, or a full array.
bool take_fast_slider(hit_object_walk* walk, const zarn_leading_fields& fields, const uint8_t* line_end) {
    if (zarn_kind_of_type(fields.type) != zarn_hit_object_kind::slider) return false;
    if (fields.after_hit_sound == line_end || *fields.after_hit_sound != ',') return false;
    zarn_result* result = walk->result;
    zarn_hit_object_counts* counts = walk->counts;
    const uint64_t slot = counts->hit_objects;
    if (slot >= result->hit_objects_count) return false;
    zarn_hit_object* record = &result->hit_objects[slot];
    zarn_write_circle_or_slider_record(record, fields, zarn_hit_object_kind::slider, starts_combo(walk),
                                       walk->time_offset, zarn_span{0, nullptr});
    if (!zarn_parse_slider_params_in_text(result, counts, record, fields.after_hit_sound + 1, line_end,
                                          walk->text_end ZARN_WHY_ARGUMENT(zarn_why()))) {
        ++walk->rejected_lines;
        zarn_report(result, zarn_finding::line_rejected, fields.after_hit_sound);
        return true;
    }
    counts->hit_objects = slot + 1;
    walk->previous_is_spinner = false;
    return true;
}

// The kind-specific parameters of another line whose leading fields the
// block decoder took: a slider goes straight to its parameters; everything
// else is read as after the general reading. A template on the fast paths,
// so that a build without them never instantiates the hold note decoder's
// call and links without the fast/ folder.
template <bool with_fast_paths = zarn_fast_paths>
bool read_fast_params(const hit_object_walk* walk, zarn_hit_object_kind kind, zarn_hit_object* record,
                      const uint8_t* after_hit_sound, const uint8_t* line_end) {
    // Before the line end, `after_hit_sound` is the hit sound's comma or a
    // zero byte, which the general parameters reject.
    if (kind == zarn_hit_object_kind::slider && after_hit_sound != line_end && *after_hit_sound == ',') {
        return zarn_parse_slider_params_in_text(walk->result, walk->counts, record, after_hit_sound + 1, line_end,
                                                walk->text_end ZARN_WHY_ARGUMENT(zarn_why()));
    }
    if constexpr (with_fast_paths) {
        if (kind == zarn_hit_object_kind::hold_note && after_hit_sound != line_end && *after_hit_sound == ',' &&
            zarn_read_hold_note_fast(record, after_hit_sound + 1, line_end, walk->text_end)) {
            return true;
        }
    }
    return zarn_parse_object_params(walk->result, walk->counts, record, after_hit_sound,
                                    line_end ZARN_WHY_ARGUMENT(zarn_why()));
}

// ---- the walk

// A line whose leading fields were read: the rest of the line decides
// whether a record is stored. Once `hit_objects` is full every such line is
// rejected before its parameters are read, so it leaves no slider behind.
// The block decoder's coordinates are whole, so only the general reading's
// need the version rule.
void take_object(hit_object_walk* walk, zarn_leading_fields fields, const uint8_t* line_end, bool fast) {
    zarn_result* result = walk->result;
    zarn_hit_object_counts* counts = walk->counts;
    if (!fast && zarn_coordinates_truncated(result->format_version)) {
        fields.x = zarn_truncate_coordinate(fields.x);
        fields.y = zarn_truncate_coordinate(fields.y);
    }
    if (counts->hit_objects >= result->hit_objects_count) {
        ++walk->rejected_lines;
        zarn_report(result, zarn_finding::array_full, fields.after_hit_sound);
        return;
    }
    // The record is written in its slot, past the count until it is taken;
    // a line rejected later leaves it to be overwritten. The parameters do
    // not change the type, so the kind is decided once.
    const zarn_hit_object_kind kind = zarn_kind_of_type(fields.type);
    zarn_hit_object& record = result->hit_objects[counts->hit_objects];
    zarn_start_record(&record, fields);
    ZARN_WHY_SLOT(reason);
    bool accepted;
    if constexpr (zarn_fast_paths) {
        accepted = fast ? read_fast_params(walk, kind, &record, fields.after_hit_sound, line_end)
                        : zarn_parse_object_params(result, counts, &record, fields.after_hit_sound,
                                                   line_end ZARN_WHY_ARGUMENT(zarn_why()));
    } else {
        accepted = zarn_parse_object_params(result, counts, &record, fields.after_hit_sound,
                                            line_end ZARN_WHY_ARGUMENT(zarn_why(&reason)));
    }
    if (!accepted) {
        ++walk->rejected_lines;
        ZARN_REPORT_WHY(result, reason, zarn_finding::line_rejected, fields.after_hit_sound);
        return;
    }
    commit_record(walk, &record, kind);
}

enum class line_outcome { next_line, section_end };

line_outcome take_line(hit_object_walk* walk, const zarn_hit_object_line& line) {
    zarn_leading_fields fields;
    // The one place where the fast decoder is tried: a line it declines
    // goes to the general reading below.
    if constexpr (zarn_fast_paths) {
        if (zarn_decode_leading_fields_fast(line, &fields)) {
            ++walk->fast_lines;
            if (!store_plain_hit_circle(walk, fields, line.end) && !take_fast_slider(walk, fields, line.end)) {
                take_object(walk, fields, line.end, true);
            }
            return line_outcome::next_line;
        }
    }
    const zarn_classified_line classified =
        zarn_classify_list_line(static_cast<size_t>(line.end - line.start), line.start);
    switch (classified.kind) {
        case zarn_line_kind::skip:
            return line_outcome::next_line;
        case zarn_line_kind::header:
            return line_outcome::section_end;
        case zarn_line_kind::data:
            break;
    }
    ZARN_WHY_SLOT(reason);
    if (!zarn_read_leading_fields(classified.data, line.end, &fields ZARN_WHY_ARGUMENT(zarn_why(&reason)))) {
        ++walk->rejected_lines;
        ZARN_REPORT_WHY(walk->result, reason, zarn_finding::line_rejected, line.start);
        return line_outcome::next_line;
    }
    ++walk->slow_lines;
    take_object(walk, fields, line.end, false);
    return line_outcome::next_line;
}

}  // namespace

// Out of line, as the events walk: the line loop keeps its registers.
ZARN_NOINLINE const uint8_t* zarn_parse_hit_objects(zarn_result* result, zarn_hit_object_counts* counts,
                                                        const uint8_t* body, const uint8_t* end, int32_t time_offset) {
    if (body >= end) return end;
    hit_object_walk walk{result, counts, static_cast<double>(time_offset), end, last_record_is_spinner(result, counts),
                         0, 0, 0};
    const uint8_t* p = body;
    while (p < end) {
        const zarn_hit_object_line line = zarn_read_hit_object_line(p, end);
        if (take_line(&walk, line) == line_outcome::section_end) break;
        p = line.next;
    }
    result->dropped_records += walk.rejected_lines;
    result->fast_hit_objects += walk.fast_lines;
    result->slow_hit_objects += walk.slow_lines;
    return p;
}

}  // namespace zarn
