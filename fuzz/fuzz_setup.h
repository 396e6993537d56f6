// How a fuzz input becomes a parse: the first setup_bytes bytes choose the
// option flags, the capacity of every caller array and a few starting values
// of the result record; the rest is the document text.
//
//   byte 0     section bits 1 to 8 of the flags
//   byte 1     bit 0 ZARN_PARSE_PAST_UNRECOGNISED, bits 1-3 the caller's
//              format_version, bits 4-5 mode, bits 6-7 circle_size
//   bytes 2-5  one nibble per array (breaks, combo colours, timing points,
//              hit objects, sliders, curve segments, curve points, velocity
//              presets): 0 to 8 as they are, 9 to 12 give 16 to 128, 13 to 15
//              a capacity that the text cannot fill
//   byte 6     starting value of the four counters
//   byte 7     the caller's overall_difficulty
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "zarn.h"
#include "zarn_fields.h"

namespace zarn_fuzz {

constexpr size_t setup_bytes = 8;
constexpr size_t array_count = ZARN_ARRAY_COUNT;

// The caller arrays by number, in the order of the record.
enum array_id {
#define ZARN_FUZZ_ARRAY_ID(unused, name, element, sections, number) name = number,
    ZARN_CALLER_ARRAYS(ZARN_FUZZ_ARRAY_ID, -)
#undef ZARN_FUZZ_ARRAY_ID
};

struct fuzz_setup {
    uint32_t flags = 0;
    uint64_t capacities[array_count] = {};
    int32_t format_version = 14;
    int32_t mode = 0;
    double circle_size = 5.0;
    double overall_difficulty = 5.0;
    uint32_t counters_start = 0;
};

struct fuzz_case {
    fuzz_setup setup;
    const uint8_t* text;
    size_t length;
};

// The fewest bytes of text that one element of each array takes (a point
// "|1:1", a velocity preset "1,", a hit object line "1,1,1,1,0" and its line
// end, ...): a capacity of the text length divided by this, and some more,
// is more than the text can fill, and keeps the allocations small.
constexpr size_t bytes_per_element[array_count] = {6, 12, 4, 10, 14, 6, 4, 2};

inline uint64_t capacity_of(array_id id, unsigned nibble, size_t text_length) {
    if (nibble <= 8) return nibble;
    if (nibble <= 12) return uint64_t{16} << (nibble - 9);
    return text_length / bytes_per_element[id] + 8;
}

inline fuzz_case decode_fuzz_case(const uint8_t* data, size_t size) {
    uint8_t head[setup_bytes] = {};
    const size_t head_length = size < setup_bytes ? size : setup_bytes;
    for (size_t i = 0; i < head_length; ++i) head[i] = data[i];

    fuzz_case result{};
    result.text = data + head_length;
    result.length = size - head_length;
    fuzz_setup& setup = result.setup;

    setup.flags = static_cast<uint32_t>(head[0]) << 1;
    if (head[1] & 1) setup.flags |= ZARN_PARSE_PAST_UNRECOGNISED;
    static constexpr int32_t versions[8] = {14, 0, 4, 5, 127, 128, -1, 2147483647};
    setup.format_version = versions[(head[1] >> 1) & 7];
    setup.mode = (head[1] >> 4) & 3;
    static constexpr double circle_sizes[4] = {5.0, -3.0, 25.0, NAN};
    setup.circle_size = circle_sizes[(head[1] >> 6) & 3];
    for (size_t i = 0; i < array_count; ++i) {
        const uint8_t byte = head[2 + i / 2];
        setup.capacities[i] = capacity_of(array_id(i), i % 2 == 0 ? byte & 15 : byte >> 4, result.length);
    }
    setup.counters_start = head[6];
    setup.overall_difficulty = head[7] / 16.0;
    return result;
}

}  // namespace zarn_fuzz
