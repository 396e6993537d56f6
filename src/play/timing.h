// The timing in force: the map's timing points in time order, each with the
// beat length and velocity multiplier that hold from its time on.
#pragma once

#include <math.h>
#include <stdint.h>

#include "play/input.h"
#include "zarn_play.h"

namespace zarn_play {

struct timing_in_force {
    double beat_length;  // NaN when the map has no usable uninherited point
    double velocity;
};

class timing_table {
public:
    // Writes the states into `states` (at most `capacity`), in time order.
    timing_table(const map_input& in, zarn_timing_state* states, uint64_t capacity);

    uint64_t count() const { return count_; }
    // The timing in force at `t` (a usable time). Objects mostly come in
    // time order, so the answer is nearly always the last one again: it is
    // kept with the span of times it holds for and checked first.
    timing_in_force at(double t) const {
        if (held_from_ <= t && t < held_until_) return held_;
        return find(t);
    }
    // The map's first usable beat length in time order, NaN without one.
    double first_beat_length() const { return first_beat_length_; }
    const zarn_timing_state* states() const { return states_; }

private:
    zarn_timing_state* states_;
    uint64_t count_ = 0;
    double first_beat_length_;
    uint64_t last_at_or_before(double t, uint64_t low) const;
    timing_in_force find(double t) const;

    mutable uint64_t cursor_ = 0;  // the last state found
    // The last answer and the times [held_from_, held_until_) it holds for;
    // an empty span until the first answer.
    mutable timing_in_force held_{NAN, NAN};
    mutable double held_from_ = INFINITY;
    mutable double held_until_ = -INFINITY;
};

// The velocity multiplier a timing point sets.
double point_velocity(const zarn_timing_point& point);

}  // namespace zarn_play
