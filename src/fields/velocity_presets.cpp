#include "fields/velocity_presets.h"

#include "base/key_value.h"
#include "fields/real_value.h"

namespace zarn {

namespace {

// Calls `accept` with every accepted entry, in order, until it returns
// false. A ',' at the very end adds no entry.
template <typename Accept>
void for_each_preset(const uint8_t* p, const uint8_t* end, Accept accept) {
    while (p < end) {
        const uint8_t* comma = zarn_find_comma(p, end);
        const zarn_text entry = zarn_trim_space(static_cast<size_t>(comma - p), p);
        const zarn_double_field read = zarn_parse_double_field(entry.length, entry.data);
        if (read.ok && !accept(read.value)) return;
        if (comma == end) return;
        p = comma + 1;
    }
}

}  // namespace

bool zarn_read_velocity_presets(zarn_result* result, uint64_t* running_count, size_t length, const uint8_t* value) {
    const uint64_t capacity = result->velocity_presets_count;
    const uint8_t* end = value + length;

    // Count first, so that a list that does not fit leaves the array alone.
    uint64_t accepted = 0;
    for_each_preset(value, end, [&](double) { return ++accepted <= capacity; });
    if (accepted > capacity) return false;

    uint64_t stored = 0;
    for_each_preset(value, end, [&](double v) {
        result->velocity_presets[stored++] = v;
        return true;
    });
    *running_count = stored;
    return true;
}

}  // namespace zarn
