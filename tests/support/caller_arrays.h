// Caller arrays of chosen capacities, handed to a result record the way a
// host hands them over: storage and full capacity, or a null pointer and 0.
#pragma once

#include <cstddef>
#include <vector>

#include "zarn.h"
#include "zarn_fields.h"

namespace zarn_test {

struct capacities {
    size_t breaks = 64;
    size_t combo_colours = 64;
    size_t timing_points = 256;
    size_t hit_objects = 1024;
    size_t sliders = 1024;
    size_t curve_segments = 1024;
    size_t curve_points = 4096;
    size_t velocity_presets = 16;
};

struct caller_arrays {
    explicit caller_arrays(const capacities& caps) {
#define ZARN_TEST_SIZE(unused, name, ...) name.resize(caps.name);
        ZARN_CALLER_ARRAYS(ZARN_TEST_SIZE, -)
#undef ZARN_TEST_SIZE
    }

    // Points every array word of `result` at its storage, with its capacity.
    void hand_to(zarn_result& result) {
#define ZARN_TEST_ATTACH(unused, name, ...) attach(result.name, result.name##_count, name);
        ZARN_CALLER_ARRAYS(ZARN_TEST_ATTACH, -)
#undef ZARN_TEST_ATTACH
    }

#define ZARN_TEST_STORAGE(unused, name, element, ...) std::vector<element> name;
    ZARN_CALLER_ARRAYS(ZARN_TEST_STORAGE, -)
#undef ZARN_TEST_STORAGE

private:
    template <typename T>
    static void attach(T*& pointer, uint64_t& count, std::vector<T>& storage) {
        pointer = storage.empty() ? nullptr : storage.data();
        count = storage.size();
    }
};

}  // namespace zarn_test
