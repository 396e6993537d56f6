// The nested events of a slider: ticks along each slide, a repeat at the
// end of every slide but the last, and the tail at its end.
#pragma once

#include <stdint.h>

#include "zarn_play.h"

namespace zarn_play {

struct slider_motion {
    double start;          // the slider's time
    double span_duration;  // NaN without a beat length
    double length;         // px per slide
    double tick_distance;  // px between ticks
    double end_gap;        // px before a slide's end where no tick is placed
    int64_t slides;
    bool timed;      // false without a beat length: no ticks
    uint64_t ticks;  // per slide: ticks_per_slide of the fields above, reckoned once
};

// Ticks on one slide, from every field of `m` but `ticks`.
uint64_t ticks_per_slide(const slider_motion& m);

// Ticks, repeats and the tail of the whole slider (saturating).
uint64_t event_count(const slider_motion& m);

// Writes the events in time order into `out` (at most `capacity`); returns
// the number written. `path` holds the slider's path (n >= 1 points).
uint64_t write_events(const slider_motion& m, const zarn_path_point* path, uint64_t n, zarn_slider_event* out,
                      uint64_t capacity);

}  // namespace zarn_play
