// One parse through an engine's API record (a loaded library's or the
// linked one's) of a text on a guard buffer, into arrays of its own; the
// counters start at `counters_start`.
#pragma once

#include <cstdint>

#include "support/caller_arrays.h"
#include "support/guard_buffer.h"
#include "zarn.h"

namespace zarn_test {

struct api_run : caller_arrays {
    zarn_result result{};

    api_run(const zarn_api* api, const guard_buffer& text, const capacities& caps = {}, uint32_t counters_start = 0)
        : caller_arrays(caps) {
        hand_to(result);
        result.fast_hit_objects = counters_start;
        result.slow_hit_objects = counters_start;
        result.dropped_records = counters_start;
        zarn_options options{};
        options.flags = ZARN_PARSE_ALL_SECTIONS;
        api->parse(text.data(), text.size(), &result, options);
    }
};

}  // namespace zarn_test
