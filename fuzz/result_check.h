// Properties that every parse result holds, whatever the text: counts
// within capacities, spans inside the text, records whose values respect
// their limits, sliders, segments and points that index each other
// consistently, and counters that grew by no more than the text allows.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "parse_run.h"
#include "report.h"

namespace zarn_fuzz {

namespace detail {

// Times are checked after subtracting the version's offset, so for version 4 a time passes from 24
// - 2147483647 up to 24 + 2147483647, and for later versions within 2147483647 of zero.
constexpr double time_limit = 2147483647.0;
// Bounds the magnitude of stored x and y, of curve points and of slider lengths: -131072 passes,
// 131072.5 fails.
constexpr double coordinate_limit = 131072.0;

// True when any bit of `bit` is set, so a mask of several section flags counts as requested when
// one of them is.
inline bool has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

// A span the engine wrote lies inside the text; an empty one points into it
// or one past its end, or is still null.
inline bool inside_text(const zarn_span& span, const parse_run& run) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(span.data);
    // An empty span may point one past the last byte, at text + length, as a value ending the text
    // would.
    if (span.length == 0) return data == nullptr || (data >= run.text() && data <= run.text() + run.length());
    // length is compared first so the unsigned subtraction cannot wrap; then the offset test adds
    // nothing to a pointer that may lie outside the text. With 10 bytes, 4 bytes at offset 6 pass
    // and at offset 7 fail.
    return data != nullptr && data >= run.text() && span.length <= run.length() &&
           data - run.text() <= static_cast<ptrdiff_t>(run.length() - span.length);
}

// Every record needs a line of its own, and a line ends at a CR or an LF or
// at the end of the text.
inline uint64_t line_bound(const parse_run& run) {
    // Starts at 1 for a last line without a terminator, and counts CR and LF separately, so
    // "a\r\nb" gives 3 for two lines; the bound is generous, never tight.
    uint64_t lines = 1;
    for (size_t i = 0; i < run.length(); ++i) lines += run.text()[i] == '\r' || run.text()[i] == '\n';
    return lines;
}

inline bool is_curve_letter(uint8_t letter) { return letter == 'B' || letter == 'C' || letter == 'L' || letter == 'P'; }

// NaN fails because NaN != NaN; an infinity passes here but fails the coordinate_limit test that
// check_coordinate runs first.
inline bool whole(double value) { return value == std::trunc(value); }

// Versions 4 and below centre their time checks on 24, later versions on 0.
inline int32_t time_offset_of(int32_t format_version) { return format_version <= 4 ? 24 : 0; }

// The kind of an object: the first of the type bits 0, 1, 3 and 7 that is set.
enum class kind { none, circle, slider, spinner, hold };

// The order decides mixed types: type 3 (bits 0 and 1) is a circle, type 10 (bits 1 and 3) a
// slider; types 4 or 112 set none of the four bits and are none, which check_hit_object rejects.
inline kind kind_of(int32_t type) {
    if (type & 1) return kind::circle;
    if (type & 2) return kind::slider;
    if (type & 8) return kind::spinner;
    if (type & 128) return kind::hold;
    return kind::none;
}

// Runs first in check_result, so every later walk relies on counts no larger than the capacities
// parse_run allocated.
inline void check_counts(const parse_run& run, const fuzz_setup& setup) {
    const zarn_result& r = run.result;
    const uint32_t flags = setup.flags;
    // Every count within its capacity; an array whose sections were not
    // requested stays empty, as a section that was not requested is not read.
#define ZARN_FUZZ_COUNT(r, name, element, sections, number)                       \
    ZARN_FUZZ_CHECK(r.name##_count <= run.capacity(array_id(number)), number); \
    if (!has(flags, sections)) ZARN_FUZZ_CHECK(r.name##_count == 0, number);
    // Expands once per caller array with that array's section mask; an array of capacity 0 has a
    // null pointer, so only a count of 0 passes for it.
    ZARN_CALLER_ARRAYS(ZARN_FUZZ_COUNT, r)
#undef ZARN_FUZZ_COUNT
    if (!has(flags, ZARN_PARSE_HIT_OBJECTS)) {
        // Without the hit object section both path counters keep counters_start, which prepare
        // wrote into the record.
        ZARN_FUZZ_CHECK(r.fast_hit_objects == setup.counters_start, 0);
        ZARN_FUZZ_CHECK(r.slow_hit_objects == setup.counters_start, 0);
    }
    if (!has(flags, ZARN_PARSE_EVENTS)) ZARN_FUZZ_CHECK(r.ignored_event_lines == setup.counters_start, 0);
    // With no section bit set nothing is read, so dropped_records must stay at its start.
    if ((flags & ZARN_PARSE_ALL_SECTIONS) == 0) ZARN_FUZZ_CHECK(r.dropped_records == setup.counters_start, 0);

    // Counters only grow, a line at a time.
    const uint64_t lines = line_bound(run);
    // Each growth is taken as uint32_t, modulo 2^32, so a counter that wrapped past the top still
    // yields how far it grew.
    const uint32_t fast = r.fast_hit_objects - setup.counters_start;
    const uint32_t slow = r.slow_hit_objects - setup.counters_start;
    const uint32_t dropped = r.dropped_records - setup.counters_start;
    const uint32_t ignored = r.ignored_event_lines - setup.counters_start;
    // The sums are formed in 64 bits so two growths near 2^32 cannot wrap to a small total and
    // pass.
    ZARN_FUZZ_CHECK(uint64_t{fast} + slow <= lines, lines);
    ZARN_FUZZ_CHECK(uint64_t{dropped} + ignored <= lines, lines);
    // Each stored object was counted on one of the two paths, so stored objects never exceed the
    // two growths together.
    ZARN_FUZZ_CHECK(r.hit_objects_count <= uint64_t{fast} + slow, r.hit_objects_count);
    // Each record of these four arrays takes a line of its own, so together they fit under the
    // line bound.
    ZARN_FUZZ_CHECK(r.hit_objects_count + r.timing_points_count + r.breaks_count + r.combo_colours_count <= lines,
                    lines);

    // prepare filled these bytes with reserved_fill, so any other byte was written by the engine.
    for (size_t i = 0; i < sizeof r.reserved; ++i) ZARN_FUZZ_CHECK(r.reserved[i] == reserved_fill, i);
}

// A value never runs past the end of its line.
inline bool within_one_line(const zarn_span& span) {
    // Each caller tests inside_text first with &&, so span.data is read only when the span lies in
    // the text.
    for (uint64_t i = 0; i < span.length; ++i)
        if (span.data[i] == '\r' || span.data[i] == '\n') return false;
    return true;
}

// A field of a comma-separated record never holds a comma.
inline bool within_one_field(const zarn_span& span) {
    // Commas are checked here and line ends through within_one_line, so "a,b" and "a\nb" both
    // fail.
    for (uint64_t i = 0; i < span.length; ++i)
        if (span.data[i] == ',') return false;
    return within_one_line(span);
}

// Compares bit patterns: an untouched NaN matches itself while 0.0 and -0.0 differ, where == would
// do the reverse.
inline bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }
// Equal only as the same pointer and length, so a copy of the same bytes elsewhere differs.
inline bool same_span(const zarn_span& x, const zarn_span& y) { return x.length == y.length && x.data == y.data; }

// A section that was not requested changes none of its fields.
inline void check_skipped_sections(const parse_run& run, uint32_t flags) {
    const zarn_result& r = run.result;
    // `initial` was copied before the engine ran, so each unrequested field must still hold the
    // caller's value.
    const zarn_result& i = run.initial;
    if (!has(flags, ZARN_PARSE_GENERAL)) {
        ZARN_FUZZ_CHECK(same_span(r.audio_filename, i.audio_filename) && r.audio_lead_in == i.audio_lead_in, 0);
        ZARN_FUZZ_CHECK(r.preview_time == i.preview_time && r.countdown == i.countdown, 0);
        ZARN_FUZZ_CHECK(r.sample_set == i.sample_set && r.sample_volume == i.sample_volume, 0);
        ZARN_FUZZ_CHECK(same_bits(r.stack_leniency, i.stack_leniency) && r.mode == i.mode, 0);
        ZARN_FUZZ_CHECK(same_span(r.overlay_position, i.overlay_position), 0);
        ZARN_FUZZ_CHECK(same_span(r.skin_preference, i.skin_preference), 0);
    }
    if (!has(flags, ZARN_PARSE_EDITOR)) {
        ZARN_FUZZ_CHECK(same_span(r.bookmarks, i.bookmarks) && same_bits(r.distance_spacing, i.distance_spacing), 0);
        ZARN_FUZZ_CHECK(r.beat_divisor == i.beat_divisor && r.grid_size == i.grid_size, 0);
        ZARN_FUZZ_CHECK(same_bits(r.timeline_zoom, i.timeline_zoom), 0);
    }
    if (!has(flags, ZARN_PARSE_METADATA)) {
        ZARN_FUZZ_CHECK(same_span(r.title, i.title) && same_span(r.artist, i.artist), 0);
        ZARN_FUZZ_CHECK(same_span(r.creator, i.creator) && same_span(r.version, i.version), 0);
        ZARN_FUZZ_CHECK(same_span(r.tags, i.tags) && r.beatmap_id == i.beatmap_id, 0);
    }
    if (!has(flags, ZARN_PARSE_DIFFICULTY)) {
        ZARN_FUZZ_CHECK(same_bits(r.hp_drain_rate, i.hp_drain_rate), 0);
        ZARN_FUZZ_CHECK(same_bits(r.overall_difficulty, i.overall_difficulty), 0);
        ZARN_FUZZ_CHECK(same_bits(r.approach_rate, i.overall_difficulty), 0);
        ZARN_FUZZ_CHECK(same_bits(r.slider_multiplier, i.slider_multiplier), 0);
    }
    if (!has(flags, ZARN_PARSE_EVENTS)) {
        ZARN_FUZZ_CHECK(same_span(r.background_file, i.background_file), 0);
        ZARN_FUZZ_CHECK(same_span(r.video_file, i.video_file), 0);
    }
}

// Without the header text anywhere, the caller's format version stands.
inline void check_format_version(const parse_run& run) {
    // sizeof counts the terminating NUL, hence header_length drops it and the search matches the
    // 17 visible bytes.
    static constexpr char header[] = "osu file format v";
    const size_t header_length = sizeof header - 1;
    bool found = false;
    // The header may sit at any offset, not only at the start; the loop stops at the first match.
    for (size_t i = 0; !found && i + header_length <= run.length(); ++i)
        found = std::memcmp(run.text() + i, header, header_length) == 0;
    if (!found) ZARN_FUZZ_CHECK(run.result.format_version == run.initial.format_version, 0);
}

inline void check_settings(const parse_run& run, uint32_t flags) {
    const zarn_result& r = run.result;
    // Collected into one array so a failure's element number names the span, e.g. 4 is the title.
    const zarn_span spans[] = {r.audio_filename, r.overlay_position, r.skin_preference, r.bookmarks,
                               r.title,          r.title_unicode,    r.artist,          r.artist_unicode,
                               r.creator,        r.version,          r.source,          r.tags,
                               r.background_file, r.video_file};
    for (size_t i = 0; i < sizeof spans / sizeof spans[0]; ++i)
        ZARN_FUZZ_CHECK(inside_text(spans[i], run) && within_one_line(spans[i]), i);
    check_skipped_sections(run, flags);
    check_format_version(run);

    // The end-of-document clamp.
    if (!std::isnan(r.circle_size)) {
        const double low = r.mode == 3 ? 1.0 : 0.0;
        const double high = r.mode == 3 ? 18.0 : 10.0;
        ZARN_FUZZ_CHECK(r.circle_size >= low && r.circle_size <= high, 0);
    }
}

inline void check_events_timing_colours(const parse_run& run) {
    const zarn_result& r = run.result;
    const double offset = time_offset_of(r.format_version);
    for (uint64_t i = 0; i < r.breaks_count; ++i) {
        const zarn_break& b = r.breaks[i];
        ZARN_FUZZ_CHECK(std::fabs(b.start_time - offset) <= time_limit, i);
        ZARN_FUZZ_CHECK(b.end_time >= b.start_time && std::fabs(b.end_time - offset) <= time_limit, i);
    }
    for (uint64_t i = 0; i < r.timing_points_count; ++i) {
        const zarn_timing_point& t = r.timing_points[i];
        ZARN_FUZZ_CHECK(std::fabs(t.time - offset) <= time_limit, i);
        // A NaN beat length is allowed only on inherited points, as the last check of this loop
        // adds.
        ZARN_FUZZ_CHECK(std::isnan(t.beat_length) || std::fabs(t.beat_length) <= time_limit, i);
        ZARN_FUZZ_CHECK(t.meter >= 0, i);
        ZARN_FUZZ_CHECK(t.sample_set >= 0 && t.sample_set <= 3, i);
        ZARN_FUZZ_CHECK(t.uninherited <= 1, i);
        ZARN_FUZZ_CHECK(!(t.uninherited == 1 && std::isnan(t.beat_length)), i);
    }
    // Only the low 24 bits may be set: 0x00FFFFFF passes, 0x01000000 fails.
    for (uint64_t i = 0; i < r.combo_colours_count; ++i) ZARN_FUZZ_CHECK((r.combo_colours[i] >> 24) == 0, i);
}

// With `truncated` set the value must also be whole: 12.0 passes, 12.5 fails.
inline void check_coordinate(float value, bool truncated, uint64_t index) {
    ZARN_FUZZ_CHECK(std::fabs(value) <= coordinate_limit, index);
    if (truncated) ZARN_FUZZ_CHECK(whole(value), index);
}

// One stored object, and the slider it points to when it is a slider.
inline void check_hit_object(const parse_run& run, uint64_t i, int64_t* next_slider, bool* previous_spinner) {
    const zarn_result& r = run.result;
    const zarn_hit_object& o = r.hit_objects[i];
    // Versions up to 127 demand whole coordinates; check_segments allows curve segments only above
    // 127.
    const bool truncated = r.format_version <= 127;
    const double offset = time_offset_of(r.format_version);
    const kind k = kind_of(o.type);
    ZARN_FUZZ_CHECK(k != kind::none, i);
    ZARN_FUZZ_CHECK(std::fabs(o.time - offset) <= time_limit, i);
    ZARN_FUZZ_CHECK(inside_text(o.hit_sample, run) && within_one_field(o.hit_sample), i);
    ZARN_FUZZ_CHECK(o.new_combo <= 1 && o.combo_skip <= 7, i);
    // Spinners are stored at a fixed position, checked in their case below, so their coordinates
    // skip this test.
    if (k != kind::spinner) {
        check_coordinate(o.x, truncated, i);
        check_coordinate(o.y, truncated, i);
    }
    // Bit 2 starts a combo and carries its skip in bits 4 to 6: type 0x26 is a slider with skip 2;
    // without bit 2 the skip must be 0.
    const uint8_t skip = (o.type & 4) ? static_cast<uint8_t>((o.type >> 4) & 7) : 0;
    // The first object, an object after a spinner, and any with bit 2 start a combo for circles
    // and sliders; a spinner's own new_combo follows bit 2 alone.
    const bool starts_combo = i == 0 || *previous_spinner || (o.type & 4) != 0;
    switch (k) {
        case kind::circle:
        case kind::slider:
            ZARN_FUZZ_CHECK(o.new_combo == (starts_combo ? 1 : 0), i);
            ZARN_FUZZ_CHECK(o.combo_skip == skip, i);
            break;
        case kind::spinner:
            ZARN_FUZZ_CHECK(o.x == 256.0f && o.y == 192.0f, i);
            ZARN_FUZZ_CHECK(o.new_combo == ((o.type & 4) ? 1 : 0) && o.combo_skip == 0, i);
            break;
        case kind::hold:
            ZARN_FUZZ_CHECK(o.new_combo == 0 && o.combo_skip == 0, i);
            break;
        case kind::none:
            break;
    }
    if (k == kind::circle) ZARN_FUZZ_CHECK(o.end_time == o.time, i);
    if (k == kind::spinner || k == kind::hold) {
        ZARN_FUZZ_CHECK(o.end_time >= o.time && std::fabs(o.end_time - offset) <= time_limit, i);
    }
    if (k == kind::slider) {
        // Sliders are stored in the order of their objects, one each.
        ZARN_FUZZ_CHECK(o.slider_index == *next_slider, i);
        ZARN_FUZZ_CHECK(o.end_time == 0.0, i);
        ++*next_slider;
    } else {
        ZARN_FUZZ_CHECK(o.slider_index == -1, i);
    }
    *previous_spinner = k == kind::spinner;
}

// The segment range was bounded by curve_segments_count in check_sliders before this call, so
// indexing stays inside the array.
inline void check_segments(const zarn_result& r, const zarn_slider& s, uint64_t slider) {
    if (s.segment_count == 0) return;
    // A slider without segments returns above for any version; segments exist only above version
    // 127.
    ZARN_FUZZ_CHECK(r.format_version > 127, slider);
    // Starting at 0, a first segment without its own degree must carry degree 0.
    uint32_t previous_degree = 0;
    int32_t next_first = 0;
    for (int32_t k = 0; k < s.segment_count; ++k) {
        const zarn_curve_segment& g = r.curve_segments[s.first_segment + k];
        ZARN_FUZZ_CHECK(is_curve_letter(g.curve_type), slider);
        ZARN_FUZZ_CHECK(k != 0 || g.curve_type == s.curve_type, slider);
        ZARN_FUZZ_CHECK(g.has_degree <= 1, slider);
        // A segment with has_degree carries a degree from 1 to INT32_MAX; one without repeats the
        // previous segment's.
        ZARN_FUZZ_CHECK(g.has_degree == 1 ? g.degree >= 1 && g.degree <= 2147483647u : g.degree == previous_degree,
                        slider);
        // Neighbouring segments share their joining point.
        ZARN_FUZZ_CHECK(g.first_point == next_first && g.point_count >= 0, slider);
        // Later segments begin on the previous one's last point, so they need at least that one
        // point.
        ZARN_FUZZ_CHECK(k == 0 || g.point_count >= 1, slider);
        previous_degree = g.degree;
        // Segments overlap by one point: a segment at 0 with 4 points makes the next start at 3.
        next_first = g.first_point + g.point_count - 1;
    }
    const zarn_curve_segment& last = r.curve_segments[s.first_segment + s.segment_count - 1];
    // Point indices here count from the slider's first point: segments of 4 and 3 points at 0 and
    // 3 end at 6, the slider's point_count.
    ZARN_FUZZ_CHECK(last.first_point + last.point_count == s.point_count, slider);
}

// Sliders take their points and segments in order, with nothing left between
// or after them.
inline void check_sliders(const parse_run& run) {
    const zarn_result& r = run.result;
    const bool truncated = r.format_version <= 127;
    uint64_t next_point = 0;
    uint64_t next_segment = 0;
    for (uint64_t i = 0; i < r.sliders_count; ++i) {
        const zarn_slider& s = r.sliders[i];
        // Points and segments are handed out back to back: after a slider at point 0 with 3
        // points, the next must start at point 3.
        ZARN_FUZZ_CHECK(s.first_point >= 0 && static_cast<uint64_t>(s.first_point) == next_point, i);
        ZARN_FUZZ_CHECK(s.point_count >= 0, i);
        ZARN_FUZZ_CHECK(s.first_segment >= 0 && static_cast<uint64_t>(s.first_segment) == next_segment, i);
        ZARN_FUZZ_CHECK(s.segment_count >= 0, i);
        // Sums run in uint64_t and are tested against the counts before check_segments indexes
        // with them.
        next_point += static_cast<uint64_t>(s.point_count);
        next_segment += static_cast<uint64_t>(s.segment_count);
        ZARN_FUZZ_CHECK(next_point <= r.curve_points_count, i);
        ZARN_FUZZ_CHECK(next_segment <= r.curve_segments_count, i);
        ZARN_FUZZ_CHECK(s.slides >= 1 && s.slides <= 9000, i);
        ZARN_FUZZ_CHECK(is_curve_letter(s.curve_type), i);
        // A NaN length fails, since both comparisons are false for it.
        ZARN_FUZZ_CHECK(s.length >= 0.0 && s.length <= coordinate_limit, i);
        ZARN_FUZZ_CHECK(inside_text(s.edge_sounds, run) && within_one_field(s.edge_sounds), i);
        ZARN_FUZZ_CHECK(inside_text(s.edge_sets, run) && within_one_field(s.edge_sets), i);
        check_segments(r, s, i);
    }
    // No point or segment may be left after the last slider's.
    ZARN_FUZZ_CHECK(next_point == r.curve_points_count, r.curve_points_count);
    ZARN_FUZZ_CHECK(next_segment == r.curve_segments_count, r.curve_segments_count);
    for (uint64_t i = 0; i < r.curve_points_count; ++i) {
        check_coordinate(r.curve_points[i].x, truncated, i);
        check_coordinate(r.curve_points[i].y, truncated, i);
    }
}

inline void check_hit_objects(const parse_run& run) {
    const zarn_result& r = run.result;
    int64_t next_slider = 0;
    bool previous_spinner = false;
    for (uint64_t i = 0; i < r.hit_objects_count; ++i) check_hit_object(run, i, &next_slider, &previous_spinner);
    // Each stored slider belongs to one stored slider object, so the slider objects counted must
    // equal sliders_count.
    ZARN_FUZZ_CHECK(static_cast<uint64_t>(next_slider) == r.sliders_count, r.sliders_count);
    check_sliders(run);
}

}  // namespace detail

// Each failed property aborts through fail; check_counts goes first so the later checks index only
// within allocated arrays.
inline void check_result(const parse_run& run, const fuzz_setup& setup) {
    detail::check_counts(run, setup);
    detail::check_settings(run, setup.flags);
    detail::check_events_timing_colours(run);
    detail::check_hit_objects(run);
}

}  // namespace zarn_fuzz
