// The map as a whole: its time span, drain time, tempo and counts.
#pragma once

#include <stdint.h>

#include "play/input.h"
#include "play/timing.h"
#include "zarn_play.h"

namespace zarn_play {

class summary_builder {
public:
    summary_builder();

    // One object: its kind, its time and end time when usable, whether its
    // timing was derived and the combo it adds.
    void add(int32_t kind, double time, double end_time, bool derived, uint64_t combo);

    // The figures that need every object: drain time and tempo.
    zarn_map_summary finish(const map_input& in, const timing_table& timing) const;

private:
    zarn_map_summary s_;
};

}  // namespace zarn_play
