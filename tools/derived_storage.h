// Caller storage for the derived values of one parse result: the arrays
// are sized by the library's own sizes call, grown on demand, never cleared.
#pragma once

#include "result_storage.h"
#include "zarn_play.h"

namespace zarn_tool {

class derived_storage {
public:
    // Sizes the arrays for `result` and derives it with the linked library;
    // the record stays valid until the next call.
    const zarn_derived& derive(const zarn_result& result);

    // Sizes the arrays for `result` without deriving (the bench sizes once).
    void fit(const zarn_result& result);

    // The record with every array at its full capacity.
    zarn_derived fresh() const;

private:
    caller_array<zarn_timing_state> timing_states_;
    caller_array<zarn_derived_object> objects_;
    caller_array<zarn_path_point> path_points_;
    caller_array<zarn_slider_event> events_;
    zarn_derived derived_{};
};

}  // namespace zarn_tool
