#include "play/summary.h"

#include <math.h>

#include "play/limits.h"
#include "zarn_rules.h"

namespace zarn_play {

namespace {

// The span minus the part of every break inside it; overlapping breaks
// are taken as written, so the drain time is held at 0 at least.
double drain_time(const map_input& in, double first, double last) {
    double drain = last - first;
    for (uint64_t i = 0; i < in.breaks.count; ++i) {
        const double start = fmax(in.breaks[i].start_time, first);
        const double end = fmin(in.breaks[i].end_time, last);
        if (end > start) drain -= end - start;
    }
    return drain > 0 ? drain : 0;
}

// The beat length in force for the longest unbroken stretch of the span
// [first, last]; the earliest of equal stretches.
double main_beat_length(const timing_table& timing, double first, double last) {
    double current = timing.at(first).beat_length;
    double best = current, best_span = -1, since = first;
    const zarn_timing_state* states = timing.states();
    for (uint64_t i = 0; i < timing.count(); ++i) {
        if (!(states[i].time > first)) continue;
        if (!(states[i].time <= last)) break;
        if (states[i].beat_length == current) continue;
        if (states[i].time - since > best_span) best_span = states[i].time - since, best = current;
        current = states[i].beat_length;
        since = states[i].time;
    }
    if (last - since > best_span) best = current;
    return best;
}

}  // namespace

zarn_map_summary summary_builder::finish(const map_input& in, const timing_table& timing) const {
    zarn_map_summary s;
    const bool timed = first_time_ != INFINITY;  // some object has a usable time
    s.first_time = timed ? first_time_ : NAN;
    s.last_time = timed ? last_time_ : NAN;
    s.drain_time = NAN;
    s.bpm_main = NAN;
    s.max_combo = max_combo_;
    s.circles = by_kind_[ZARN_KIND_CIRCLE];
    s.sliders = by_kind_[ZARN_KIND_SLIDER];
    s.spinners = by_kind_[ZARN_KIND_SPINNER];
    s.holds = by_kind_[ZARN_KIND_HOLD];
    s.underived = underived_;
    // The tempo range over every point that sets a beat length.
    double shortest = NAN, longest = NAN;
    for (uint64_t i = 0; i < timing.count(); ++i) {
        const zarn_timing_point& p = in.timing_points[static_cast<uint64_t>(timing.states()[i].timing_point)];
        if (!p.uninherited || !usable_beat_length(p.beat_length)) continue;
        shortest = fmin(shortest, p.beat_length);
        longest = fmax(longest, p.beat_length);
    }
    s.bpm_max = 60000 / shortest;
    s.bpm_min = 60000 / longest;
    if (!isnan(s.first_time) && !isnan(s.last_time)) {
        s.drain_time = drain_time(in, s.first_time, s.last_time);
        s.bpm_main = 60000 / main_beat_length(timing, s.first_time, s.last_time);
    }
    return s;
}

}  // namespace zarn_play
