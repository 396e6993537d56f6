// Two results of the same document compared field by field (never padding
// bytes): numbers bit for bit, spans by their offset into their own copy of
// the text. The differential fuzzer lets hit object lines move between the
// fast and the slow counter; the document fuzzer compares a parse into small
// arrays with one into arrays with room for everything.
#pragma once

#include <cstdint>
#include <cstring>

#include "parse_run.h"
#include "report.h"
#include "zarn_fields.h"

namespace zarn_fuzz {

// With `fast_over_general` hit object lines may have moved from the slow to
// the fast counter, and a line whose hit sound a zero byte follows is
// counted by the fast build before it is rejected, never by the general one.
enum class path_counters { equal, fast_over_general };

// Spans of two parses of the same text point at the same offsets; spans of
// two texts that differ only in their line ends hold the same bytes.
enum class span_rule { same_offset, same_bytes };

class result_comparison {
public:
    // `pair` names the two parses in a failure report, e.g. "fast/general".
    result_comparison(const char* pair, const parse_run& a, const parse_run& b,
                      span_rule spans = span_rule::same_offset)
        : pair_(pair), a_(a), b_(b), spans_(spans) {}

    // Everything equal but, with `fast_over_general`, the path counters.
    void compare(path_counters counters) const {
        const zarn_result& x = a_.result;
        const zarn_result& y = b_.result;
        compare_settings();
#define ZARN_FUZZ_SAME_COUNT(unused, name, ...) same(#name "_count", -1, x.name##_count, y.name##_count);
        ZARN_CALLER_ARRAYS(ZARN_FUZZ_SAME_COUNT, -)
#undef ZARN_FUZZ_SAME_COUNT
        same("dropped_records", -1, x.dropped_records, y.dropped_records);
        compare_path_counters(counters);
        compare_list_records();
        compare_hit_object_records();
        for (uint64_t i = 0; i < x.velocity_presets_count; ++i)
            same("velocity_presets", i, x.velocity_presets[i], y.velocity_presets[i]);
    }

    // `a` was parsed into arrays of the capacities the input chose, `b` into
    // arrays with room for every record. A full array only keeps further
    // records out: `a` holds the first records of `b` as far as its room
    // went, and everything else is equal, except `dropped_records` (whether
    // a record that did not fit counts there is the engine's choice) and the
    // velocity presets (a list that does not fit is not stored at all).
    void compare_with_room() const {
        const zarn_result& x = a_.result;
        const zarn_result& y = b_.result;
        compare_settings();
        compare_path_counters(path_counters::equal);
        same("breaks_count", -1, x.breaks_count, kept(breaks, y.breaks_count));
        same("combo_colours_count", -1, x.combo_colours_count, kept(combo_colours, y.combo_colours_count));
        same("timing_points_count", -1, x.timing_points_count, kept(timing_points, y.timing_points_count));
        compare_list_records();
        // A slider that finds its array full is rejected with its object, so
        // the objects after it are no longer the same; only when the slider
        // arrays had room for all do the objects stop at the object capacity.
        if (y.sliders_count <= a_.capacity(sliders) && y.curve_segments_count <= a_.capacity(curve_segments) &&
            y.curve_points_count <= a_.capacity(curve_points)) {
            same("hit_objects_count", -1, x.hit_objects_count, kept(hit_objects, y.hit_objects_count));
            compare_hit_object_records();
        }
    }

private:
    void compare_settings() const {
        const zarn_result& x = a_.result;
        const zarn_result& y = b_.result;
#define ZARN_FUZZ_SAME(unused, field, ...) same(#field, -1, x.field, y.field);
        ZARN_SETTINGS_FIELDS(ZARN_FUZZ_SAME, -)
        ZARN_FUZZ_SAME(-, ignored_event_lines)
#undef ZARN_FUZZ_SAME
    }

    void compare_path_counters(path_counters counters) const {
        const zarn_result& x = a_.result;
        const zarn_result& y = b_.result;
        if (counters == path_counters::equal) {
            same("fast_hit_objects", -1, x.fast_hit_objects, y.fast_hit_objects);
            same("slow_hit_objects", -1, x.slow_hit_objects, y.slow_hit_objects);
        } else {
            const uint64_t x_lines = uint64_t{x.fast_hit_objects} + x.slow_hit_objects;
            const uint64_t y_lines = uint64_t{y.fast_hit_objects} + y.slow_hit_objects;
            const bool within = x_lines >= y_lines && x_lines - y_lines <= x.dropped_records;
            if (!within) same("fast_hit_objects + slow_hit_objects", -1, x_lines, y_lines);
        }
    }

    // What a full array of `a` keeps of the `wanted` records of `b`.
    uint64_t kept(array_id id, uint64_t wanted) const { return wanted < a_.capacity(id) ? wanted : a_.capacity(id); }

    // The records of `a`, compared with as many of `b`.
    void compare_list_records() const {
        const zarn_result& x = a_.result;
        const zarn_result& y = b_.result;
#define ZARN_FUZZ_SAME_ELEMENT(array, field, view) same(#array "." #field, i, x.array[i].field, y.array[i].field);
        for (uint64_t i = 0; i < x.breaks_count; ++i) {
            ZARN_BREAK_FIELDS(ZARN_FUZZ_SAME_ELEMENT, breaks)
        }
        for (uint64_t i = 0; i < x.combo_colours_count; ++i)
            same("combo_colours", i, x.combo_colours[i], y.combo_colours[i]);
        for (uint64_t i = 0; i < x.timing_points_count; ++i) {
            ZARN_TIMING_POINT_FIELDS(ZARN_FUZZ_SAME_ELEMENT, timing_points)
        }
#undef ZARN_FUZZ_SAME_ELEMENT
    }

    void compare_hit_object_records() const {
        const zarn_result& x = a_.result;
        const zarn_result& y = b_.result;
#define ZARN_FUZZ_SAME_ELEMENT(array, field, view) same(#array "." #field, i, x.array[i].field, y.array[i].field);
        for (uint64_t i = 0; i < x.hit_objects_count; ++i) {
            ZARN_HIT_OBJECT_FIELDS(ZARN_FUZZ_SAME_ELEMENT, hit_objects)
        }
        for (uint64_t i = 0; i < x.sliders_count; ++i) {
            ZARN_SLIDER_FIELDS(ZARN_FUZZ_SAME_ELEMENT, sliders)
        }
        for (uint64_t i = 0; i < x.curve_segments_count; ++i) {
            ZARN_CURVE_SEGMENT_FIELDS(ZARN_FUZZ_SAME_ELEMENT, curve_segments)
        }
        for (uint64_t i = 0; i < x.curve_points_count; ++i) {
            ZARN_CURVE_POINT_FIELDS(ZARN_FUZZ_SAME_ELEMENT, curve_points)
        }
#undef ZARN_FUZZ_SAME_ELEMENT
    }

    // Integers of every width.
    template <typename T>
    void same(const char* what, int64_t index, T x, T y) const {
        if (x != y)
            fail("%s: %s [%lld] differs: %lld against %lld", pair_, what, static_cast<long long>(index),
                 static_cast<long long>(x), static_cast<long long>(y));
    }

    // Bit for bit: a NaN equals the same NaN, 0 and -0 differ.
    void same(const char* what, int64_t index, double x, double y) const {
        if (std::memcmp(&x, &y, sizeof x) != 0)
            fail("%s: %s [%lld] differs: %.17g against %.17g", pair_, what, static_cast<long long>(index), x, y);
    }
    void same(const char* what, int64_t index, float x, float y) const {
        if (std::memcmp(&x, &y, sizeof x) != 0)
            fail("%s: %s [%lld] differs: %.9g against %.9g", pair_, what, static_cast<long long>(index), double(x),
                 double(y));
    }

    // Spans by their offset into their own text (-1 stands for null), or by
    // their bytes.
    void same(const char* what, int64_t index, const zarn_span& x, const zarn_span& y) const {
        if (spans_ == span_rule::same_bytes) {
            if (x.length != y.length || (x.data == nullptr) != (y.data == nullptr) ||
                (x.length != 0 && std::memcmp(x.data, y.data, x.length) != 0))
                fail("%s: %s [%lld] differs: \"%.*s\" against \"%.*s\"", pair_, what, static_cast<long long>(index),
                     static_cast<int>(x.length), x.data == nullptr ? "" : x.data, static_cast<int>(y.length),
                     y.data == nullptr ? "" : y.data);
            return;
        }
        const int64_t x_offset = x.data == nullptr ? -1 : reinterpret_cast<const uint8_t*>(x.data) - a_.text();
        const int64_t y_offset = y.data == nullptr ? -1 : reinterpret_cast<const uint8_t*>(y.data) - b_.text();
        if (x.length != y.length || x_offset != y_offset)
            fail("%s: %s [%lld] differs: %llu bytes at %lld against %llu bytes at %lld", pair_, what,
                 static_cast<long long>(index), static_cast<unsigned long long>(x.length),
                 static_cast<long long>(x_offset), static_cast<unsigned long long>(y.length),
                 static_cast<long long>(y_offset));
    }

    const char* pair_;
    const parse_run& a_;
    const parse_run& b_;
    span_rule spans_;
};

}  // namespace zarn_fuzz
