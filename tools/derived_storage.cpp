#include "derived_storage.h"

namespace zarn_tool {

zarn_derived derived_storage::fresh() const {
    zarn_derived d{};
    d.timing_states = timing_states_.data();
    d.timing_states_count = timing_states_.capacity();
    d.objects = objects_.data();
    d.objects_count = objects_.capacity();
    d.path_points = path_points_.data();
    d.path_points_count = path_points_.capacity();
    d.events = events_.data();
    d.events_count = events_.capacity();
    return d;
}

void derived_storage::fit(const zarn_result& result) {
    const zarn_play_api* api = zarn_play_v1();
    timing_states_.reserve(result.timing_points_count);
    zarn_derived scratch = fresh();
    zarn_play_sizes sizes{};
    api->sizes(&result, &scratch, &sizes);
    objects_.reserve(sizes.objects);
    path_points_.reserve(sizes.path_points);
    events_.reserve(sizes.events);
}

const zarn_derived& derived_storage::derive(const zarn_result& result) {
    fit(result);
    derived_ = fresh();
    zarn_play_v1()->derive(&result, &derived_);
    return derived_;
}

}  // namespace zarn_tool
