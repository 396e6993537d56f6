// A map parsed by the linked engine and derived by the linked play library,
// each array of the derivation allocated with the capacity `sizes` asks for.
#pragma once

#include <string_view>
#include <vector>

#include "support/api_run.h"
#include "support/guard_buffer.h"
#include "zarn_play.h"
#include "zarn_play_fields.h"

namespace zarn_test {

// The derived arrays of one result, sized by the library.
// Each array has one element more than asked for, which derive must leave alone.
struct derivation {
#define ZARN_TEST_DERIVED_MEMBER(unused, name, element) std::vector<element> name;
    ZARN_DERIVED_ARRAYS(ZARN_TEST_DERIVED_MEMBER, -)
#undef ZARN_TEST_DERIVED_MEMBER
    zarn_play_sizes sizes{};
    zarn_derived derived{};

    explicit derivation(const zarn_result& result) {
        const zarn_play_api* api = zarn_play_v1();
        timing_states.resize(result.timing_points_count + 1);
        derived.timing_states = timing_states.data();
        derived.timing_states_count = timing_states.size();
        api->sizes(&result, &derived, &sizes);
        derived = {};
#define ZARN_TEST_DERIVED_ATTACH(d, name, element) \
    name.resize(sizes.name + 1);                  \
    d.name = name.data();                         \
    d.name##_count = name.size();
        ZARN_DERIVED_ARRAYS(ZARN_TEST_DERIVED_ATTACH, derived)
#undef ZARN_TEST_DERIVED_ATTACH
        api->derive(&result, &derived);
    }

    const zarn_derived_object& object(size_t i) const { return objects[i]; }
    const zarn_path_point* path_of(size_t i) const { return path_points.data() + objects[i].first_path_point; }
    const zarn_slider_event* events_of(size_t i) const { return events.data() + objects[i].first_event; }
};

// A text parsed by the linked engine, then derived.
struct play_run {
    guard_buffer text;
    api_run parsed;
    derivation derived;

    explicit play_run(std::string_view beatmap)
        : text(beatmap), parsed(zarn_engine_v2(), text), derived(parsed.result) {}

    const zarn_result& result() const { return parsed.result; }
    const zarn_derived_object& object(size_t i) const { return derived.object(i); }
};

}  // namespace zarn_test
