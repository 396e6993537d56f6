// Why a line was rejected or passed over, for the diagnostic build of the
// general path that only the tools link (zarn lint). Every rejection point
// that adds to dropped_records reports one finding next to its count, so the
// findings of a text are exactly its dropped records; lines that are read
// past without a count (unknown keys, storyboard lines) report too.
//
// The shipped builds compile every report to nothing: zarn_report is an empty
// inline function and a zarn_why carries no state. The diagnostic build
// (ZARN_DIAGNOSTICS=1, fast paths off, its own names) finds its sink through
// a pointer that the tool stores at the start of zarn_result's reserved
// stretch, which the shipped builds never read.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/config.h"
#include "zarn.h"

#ifndef ZARN_DIAGNOSTICS
#define ZARN_DIAGNOSTICS 0
#endif

// Outside the engine's namespace, so that the tool and the renamed
// diagnostic build share one definition.
enum class zarn_finding : uint8_t {
    none,
    // ---- rejected, counted in dropped_records
    key_value_rejected,      // at: the value
    array_full,              // at: the line
    velocity_presets_full,   // at: the value
    colour_without_colon,    // at: the line
    colour_without_value,    // at: the line
    colour_malformed,        // at: the value
    break_malformed,         // at: the text after the kind
    timing_time,             // at: the time field
    timing_no_beat_length,   // at: where the comma was expected
    timing_beat_length,      // at: the beat length field
    timing_empty_field,      // at: the empty field
    timing_meter,            // at: the field
    timing_whole_number,     // at: the field
    timing_nan_uninherited,  // at: the line
    timing_sample_set,       // at: the line
    hit_x,                   // at: the field
    hit_y,
    hit_time,
    hit_type,
    hit_sound,
    hit_no_kind,             // at: the type field
    hit_sample,              // at: the hit-sample field
    hit_missing_params,      // at: where the parameters should begin
    spinner_end_time,        // at: the field
    hold_end_time,           // at: the field
    slider_curve_type,       // at: the letter
    slider_degree,           // at: the degree
    slider_point_x,          // at: the point
    slider_point_y,          // at: the point
    slider_segment_letter,   // at: the letter (format version 127 or older)
    slider_path_end,         // at: the byte after the path
    slider_slides,           // at: the field
    slider_length,           // at: the field
    slider_edge_sets,        // at: the field
    slider_hit_sample,       // at: the field
    curve_segments_full,     // at: the line
    line_rejected,           // at: the line; no finer reason was given
    // ---- passed over, not counted as dropped
    first_ignored,
    unknown_key = first_ignored,  // at: the line
    event_not_decoded,            // at: the line
    colour_key_ignored,           // at: the line
};

constexpr bool zarn_finding_is_rejection(zarn_finding finding) {
    return finding != zarn_finding::none && finding < zarn_finding::first_ignored;
}

// Where the diagnostic build sends its findings: `at` points into the text.
struct zarn_diagnostic_sink {
    void (*report)(void* context, zarn_finding finding, const uint8_t* at);
    void* context;
};

namespace zarn {

#if ZARN_DIAGNOSTICS

inline void zarn_report(const zarn_result* result, zarn_finding finding, const uint8_t* at) {
    const zarn_diagnostic_sink* sink = nullptr;
    std::memcpy(&sink, result->reserved, sizeof sink);
    if (sink != nullptr) sink->report(sink->context, finding, at);
}

// The reason a reader gives for returning false: it writes the finding and
// the position into the slot its caller passed, and the caller reports it
// when it counts the line.
struct zarn_why_slot {
    zarn_finding finding = zarn_finding::none;
    const uint8_t* at = nullptr;
};

class zarn_why {
public:
    zarn_why() = default;
    explicit zarn_why(zarn_why_slot* slot) : slot_(slot) {}
    // Returns false, so that a reader can `return why(finding, at);`.
    bool operator()(zarn_finding finding, const uint8_t* at) const {
        if (slot_ != nullptr && slot_->finding == zarn_finding::none) *slot_ = {finding, at};
        return false;
    }

private:
    zarn_why_slot* slot_ = nullptr;
};

// Reports the reason in `slot`, or `fallback` at `line` when the reader gave none.
inline void zarn_report_why(const zarn_result* result, const zarn_why_slot& slot, zarn_finding fallback,
                            const uint8_t* line) {
    if (slot.finding != zarn_finding::none) return zarn_report(result, slot.finding, slot.at);
    zarn_report(result, fallback, line);
}

// A reader that gives reasons takes `ZARN_WHY_PARAMETER` last and returns
// `ZARN_WHY(finding, at)` where it rejects; its caller declares
// `ZARN_WHY_SLOT(slot);`, passes `ZARN_WHY_ARGUMENT(zarn_why(&slot))` and
// reports with `ZARN_REPORT_WHY(...)` where it counts the line. In the
// shipped builds all of these are nothing and ZARN_WHY is plain false, so
// the readers' signatures and machine code stay exactly as without them.
#define ZARN_WHY_PARAMETER , zarn_why why
#define ZARN_WHY_ARGUMENT(why) , why
#define ZARN_WHY_SLOT(name) zarn_why_slot name
#define ZARN_REPORT_WHY(result, slot, fallback, at) zarn_report_why(result, slot, fallback, at)
#define ZARN_WHY(finding, at) why(finding, at)
// The same for a reader that returns something else: notes the reason.
#define ZARN_WHY_NOTE(reasons, finding, at) (void)(reasons)(finding, at)

#else

inline void zarn_report(const zarn_result*, zarn_finding, const uint8_t*) {}

#define ZARN_WHY_PARAMETER
#define ZARN_WHY_ARGUMENT(why)
#define ZARN_WHY_SLOT(name) static_assert(true)
#define ZARN_REPORT_WHY(result, slot, fallback, at) (void)0
#define ZARN_WHY(finding, at) false
#define ZARN_WHY_NOTE(reasons, finding, at) (void)0

#endif

}  // namespace zarn
