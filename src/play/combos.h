// Combos: which combo each object belongs to, its number in the combo and
// its colour, walked object by object in the order of the records.
#pragma once

#include <stdint.h>

#include "zarn.h"

namespace zarn_play {

struct combo_place {
    int32_t combo;
    int32_t combo_number;
    int32_t colour_index;  // -1 when the map has no combo colours
};

class combo_walk {
public:
    explicit combo_walk(uint64_t colour_count)
        : colour_count_(colour_count), colour_index_(colour_count == 0 ? -1 : 0) {}

    // The place of the next object.
    combo_place next(const zarn_hit_object& object);

private:
    // Number 1 of a new combo, its colour `advance` colours on.
    void start_combo(uint64_t advance);

    uint64_t colour_count_;
    bool started_ = false;
    int32_t combo_ = 0;         // held at INT32_MAX, like the two below
    int32_t number_ = 0;
    uint64_t colour_ = 0;       // the colour modulo colour_count_
    int32_t colour_index_;      // colour_ held at INT32_MAX; -1 without colours
};

}  // namespace zarn_play
