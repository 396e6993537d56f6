// The map as a whole: its time span, drain time, tempo and counts.
#pragma once

#include <math.h>
#include <stdint.h>

#include "play/input.h"
#include "play/limits.h"
#include "play/timing.h"
#include "zarn_play.h"

namespace zarn_play {

class summary_builder {
public:
    // One object: its kind, its time and end time when usable, whether its
    // timing was derived and the combo it adds. Inline: it runs for every
    // object, and its figures stay in registers across the object loop.
    void add(int32_t kind, double time, double end_time, bool derived, uint64_t combo) {
        ++by_kind_[kind];
        underived_ += derived ? 0 : 1;
        max_combo_ = max_combo_ + combo < combo ? UINT64_MAX : max_combo_ + combo;
        if (usable_time(time)) {
            first_time_ = time < first_time_ ? time : first_time_;
            last_time_ = time > last_time_ ? time : last_time_;
        }
        if (usable_time(end_time)) last_time_ = end_time > last_time_ ? end_time : last_time_;
    }

    // The figures that need every object: drain time and tempo.
    zarn_map_summary finish(const map_input& in, const timing_table& timing) const;

private:
    // Usable times are finite: the infinities stand for "none yet".
    double first_time_ = INFINITY;
    double last_time_ = -INFINITY;
    uint64_t max_combo_ = 0;
    uint64_t underived_ = 0;
    uint64_t by_kind_[5] = {};  // at ZARN_KIND_*; kind 0 counts under none
};

}  // namespace zarn_play
