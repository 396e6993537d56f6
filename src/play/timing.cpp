// Timing points are ordered by time, stably: equal times keep their line
// order, which the index of each point breaks ties with. Lines are nearly
// always in order already, so a check comes before any sorting, and the
// sort is a heap sort: in place, without recursion or scratch memory.
#include "play/timing.h"

#include <math.h>

#include "play/limits.h"

namespace zarn_play {

double point_velocity(const zarn_timing_point& point) {
    const double b = point.beat_length;
    if (point.uninherited || !(b < 0) || !isfinite(b)) return 1;
    const double v = -100 / b;
    return v < 0.1 ? 0.1 : v > 10 ? 10 : v;
}

namespace {

bool before(const zarn_timing_state& a, const zarn_timing_state& b) {
    return a.time < b.time || (a.time == b.time && a.timing_point < b.timing_point);
}

void sift_down(zarn_timing_state* s, uint64_t root, uint64_t count) {
    for (uint64_t child; (child = 2 * root + 1) < count; root = child) {
        if (child + 1 < count && before(s[child], s[child + 1])) ++child;
        if (!before(s[root], s[child])) return;
        const zarn_timing_state held = s[root];
        s[root] = s[child];
        s[child] = held;
    }
}

void sort_by_time(zarn_timing_state* s, uint64_t count) {
    bool sorted = true;
    for (uint64_t i = 1; i < count && sorted; ++i) sorted = !before(s[i], s[i - 1]);
    if (sorted) return;
    for (uint64_t i = count / 2; i-- > 0;) sift_down(s, i, count);
    for (uint64_t end = count; end-- > 1;) {
        const zarn_timing_state held = s[0];
        s[0] = s[end];
        s[end] = held;
        sift_down(s, 0, end);
    }
}

bool sets_beat_length(const zarn_timing_point& p) { return p.uninherited && usable_beat_length(p.beat_length); }

}  // namespace

timing_table::timing_table(const map_input& in, zarn_timing_state* states, uint64_t capacity) : states_(states) {
    const array_view<zarn_timing_point>& points = in.timing_points;
    // Index limits of the record: a point beyond INT32_MAX is not taken.
    const uint64_t usable = points.count < (uint64_t{1} << 31) ? points.count : (uint64_t{1} << 31);
    for (uint64_t i = 0; i < usable && count_ < capacity; ++i) {
        const zarn_timing_point& p = points[i];
        if (!usable_time(p.time)) continue;
        zarn_timing_state& s = states_[count_++];
        s.time = p.time;
        s.beat_length = p.beat_length;
        s.velocity = point_velocity(p);
        s.timing_point = static_cast<int32_t>(i);
        s.padding_ = 0;
    }
    sort_by_time(states_, count_);
    first_beat_length_ = NAN;
    for (uint64_t i = 0; i < count_; ++i) {
        if (sets_beat_length(points[static_cast<uint64_t>(states_[i].timing_point)])) {
            first_beat_length_ = states_[i].beat_length;
            break;
        }
    }
    double in_force = first_beat_length_;
    for (uint64_t i = 0; i < count_; ++i) {
        if (sets_beat_length(points[static_cast<uint64_t>(states_[i].timing_point)])) in_force = states_[i].beat_length;
        states_[i].beat_length = in_force;
    }
}

timing_in_force timing_table::find(double t) const {
    if (count_ == 0 || t < states_[0].time) {
        held_ = {first_beat_length_, 1};
        held_from_ = -INFINITY;
        held_until_ = count_ == 0 ? INFINITY : states_[0].time;
        return held_;
    }
    uint64_t i = cursor_ < count_ ? cursor_ : 0;
    if (states_[i].time <= t) {
        // Forward from the last answer, a few steps at most for ordered objects.
        uint64_t steps = 0;
        while (i + 1 < count_ && states_[i + 1].time <= t && ++steps < 16) ++i;
        if (i + 1 < count_ && states_[i + 1].time <= t) i = last_at_or_before(t, i + 1);
    } else {
        i = last_at_or_before(t, 0);
    }
    cursor_ = i;
    held_ = {states_[i].beat_length, states_[i].velocity};
    held_from_ = states_[i].time;
    held_until_ = i + 1 < count_ ? states_[i + 1].time : INFINITY;
    return held_;
}

uint64_t timing_table::last_at_or_before(double t, uint64_t low) const {
    // The first state after t, searched in [low, count); the one before it
    // is the answer (states_[low - 1] or an earlier one is known to be at or before t).
    uint64_t high = count_;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (states_[mid].time <= t) low = mid + 1;
        else high = mid;
    }
    return low - 1;
}

}  // namespace zarn_play
