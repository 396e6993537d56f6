#include "play/combos.h"

namespace zarn_play {

namespace {

int32_t saturate(uint64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

}  // namespace

void combo_walk::start_combo(uint64_t advance) {
    // The colour is kept reduced: (c + a) mod n = ((c mod n) + a) mod n, and
    // the division is paid only where a combo starts.
    number_ = 1;
    if (colour_count_ == 0) return;
    colour_ = (colour_ + advance) % colour_count_;
    colour_index_ = saturate(colour_);
}

combo_place combo_walk::next(const zarn_hit_object& object) {
    if (!started_) {
        // The first object starts combo 0 whatever its bit says, at its own skip.
        started_ = true;
        combo_ = 0;
        start_combo(object.combo_skip);
    } else if (object.new_combo) {
        if (combo_ < INT32_MAX) ++combo_;
        start_combo(1u + object.combo_skip);
    } else if (number_ < INT32_MAX) {
        ++number_;
    }
    return {combo_, number_, colour_index_};
}

}  // namespace zarn_play
