// The [Editor] VelocityPresets list: comma-separated real numbers written
// into the caller's velocity_presets array from index 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zarn.h"

namespace zarn {

// Entries that do not read as a real value are skipped without counting.
// An empty value empties the list. A list with more accepted entries than
// the capacity (held in velocity_presets_count during the parse) writes
// nothing, leaves `running_count` as it was and returns false.
bool zarn_read_velocity_presets(zarn_result* result, uint64_t* running_count, size_t length, const uint8_t* value);

}  // namespace zarn
