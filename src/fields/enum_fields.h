// The handlers of the two enumerated settings (enum_fields.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zarn.h"

namespace zarn {

bool zarn_handle_countdown(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_sample_set(zarn_result* result, size_t length, const uint8_t* value);

}  // namespace zarn
