#include "play/combos.h"

namespace zarn_play {

namespace {

int32_t saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

}  // namespace

combo_place combo_walk::next(const zarn_hit_object& object) {
    if (!started_) {
        // The first object starts combo 0 whatever its bit says, at its own skip.
        started_ = true;
        combo_ = 0;
        number_ = 1;
        colour_ = object.combo_skip;
    } else if (object.new_combo) {
        ++combo_;
        number_ = 1;
        colour_ += 1u + object.combo_skip;
    } else {
        ++number_;
    }
    const int32_t colour = colour_count_ == 0 ? -1 : saturate(static_cast<int64_t>(colour_ % colour_count_));
    return {saturate(combo_), saturate(number_), colour};
}

}  // namespace zarn_play
