// One parse as a host makes it: a result record holding the caller's
// starting values, and every caller array allocated with exactly its
// capacity, so that the address sanitizer stops any write at or beyond it.
#pragma once

#include <cstdlib>
#include <cstring>

#include "fuzz_setup.h"
#include "zarn.h"
#include "zarn_fields.h"

namespace zarn_fuzz {

// The reserved stretch of the result is filled with this byte; the engine
// must leave it alone.
constexpr uint8_t reserved_fill = 0xa5;

class parse_run {
public:
    parse_run(const fuzz_setup& setup, const zarn_api* api, const uint8_t* text, size_t length,
              uint32_t extra_flags = 0)
        : text_(text), length_(length) {
        for (size_t i = 0; i < array_count; ++i) capacities_[i] = setup.capacities[i];
        prepare(setup);
        initial = result;
        zarn_options options{};
        options.flags = setup.flags | extra_flags;
        if (extra_flags != 0) options.reserved[0] = options.reserved[1] = 0xffffffffu;
        api->parse(reinterpret_cast<const char*>(text), length, &result, options);
    }
    parse_run(const parse_run&) = delete;
    parse_run& operator=(const parse_run&) = delete;
    ~parse_run() {
#define ZARN_FUZZ_FREE(unused, name, ...) std::free(result.name);
        ZARN_CALLER_ARRAYS(ZARN_FUZZ_FREE, -)
#undef ZARN_FUZZ_FREE
    }

    const uint8_t* text() const { return text_; }
    size_t length() const { return length_; }
    uint64_t capacity(array_id id) const { return capacities_[id]; }

    zarn_result result{};
    zarn_result initial{};  // the record as the engine received it

private:
    template <typename T>
    void attach(T*& pointer, uint64_t& count, array_id id) {
        count = capacities_[id];
        // A capacity of 0 comes with a null pointer, as hosts may pass it.
        pointer = count == 0 ? nullptr : static_cast<T*>(std::malloc(count * sizeof(T)));
    }

    void prepare(const fuzz_setup& setup) {
        result.format_version = setup.format_version;
        result.mode = setup.mode;
        result.circle_size = setup.circle_size;
        result.overall_difficulty = setup.overall_difficulty;
        result.approach_rate = -1.0;
        result.sample_set = -7;
        result.beat_divisor = -7;
        result.stack_leniency = -7.0;
        result.fast_hit_objects = result.slow_hit_objects = setup.counters_start;
        result.dropped_records = result.ignored_event_lines = setup.counters_start;
        std::memset(result.reserved, reserved_fill, sizeof result.reserved);
#define ZARN_FUZZ_ATTACH(unused, name, element, sections, number) \
    attach(result.name, result.name##_count, static_cast<array_id>(number));
        ZARN_CALLER_ARRAYS(ZARN_FUZZ_ATTACH, -)
#undef ZARN_FUZZ_ATTACH
    }

    const uint8_t* text_;
    size_t length_;
    uint64_t capacities_[array_count] = {};
};

}  // namespace zarn_fuzz
