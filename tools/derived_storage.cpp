/*
 * Keeps the caller-owned arrays for derived values and fills them. fresh points each array field
 * of a record at its storage, with the count set to the capacity. fit asks the library for the
 * sizes a result needs and reserves them. derive fits first, then derives into a fresh record.
 */
#include "derived_storage.h"

namespace zarn_tool {

zarn_derived derived_storage::fresh() const {
    zarn_derived d{};
#define ZARN_DERIVED_ATTACH(d, name, element) \
    d.name = name##_.data();                  \
    d.name##_count = name##_.capacity();
    ZARN_DERIVED_ARRAYS(ZARN_DERIVED_ATTACH, d)
#undef ZARN_DERIVED_ATTACH
    return d;
}

void derived_storage::fit(const zarn_result& result) {
    const zarn_play_api* api = zarn_play_v1();
    // Reserved before the sizes call, so the scratch record already offers room for one state per
    // timing point.
    timing_states_.reserve(result.timing_points_count);
    zarn_derived scratch = fresh();
    zarn_play_sizes sizes{};
    api->sizes(&result, &scratch, &sizes);
    // Each array has a capacity of zarn_play_sizes under its own name.
#define ZARN_DERIVED_RESERVE(sizes, name, element) name##_.reserve(sizes.name);
    ZARN_DERIVED_ARRAYS(ZARN_DERIVED_RESERVE, sizes)
#undef ZARN_DERIVED_RESERVE
}

const zarn_derived& derived_storage::derive(const zarn_result& result) {
    fit(result);
    derived_ = fresh();
    zarn_play_v1()->derive(&result, &derived_);
    return derived_;
}

}  // namespace zarn_tool
