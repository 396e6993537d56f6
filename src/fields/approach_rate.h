// ApproachRate is not stored by a handler: the end of the document decides
// the field (the last accepted value, else the overall difficulty), so its
// reader hands the value back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/real_value.h"

namespace zarn {

// Single precision, clamped to 0..10, widened to double.
zarn_double_field zarn_read_approach_rate(size_t length, const uint8_t* value);

}  // namespace zarn
