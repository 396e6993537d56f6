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
    explicit combo_walk(uint64_t colour_count) : colour_count_(colour_count) {}

    // The place of the next object.
    combo_place next(const zarn_hit_object& object);

private:
    uint64_t colour_count_;
    bool started_ = false;
    int64_t combo_ = 0;
    int64_t number_ = 0;
    uint64_t colour_ = 0;  // before the modulo; grows by at most 256 per object
};

}  // namespace zarn_play
