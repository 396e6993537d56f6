// The key handlers of the four settings sections. Each takes the result
// record and the trimmed value, stores into its own field and returns true,
// or returns false and writes nothing when it rejects the value. Each kind
// of value declares its handlers in the header of the file that defines
// them; the key tables take them all from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/enum_fields.h"
#include "fields/int_fields.h"
#include "fields/real_fields.h"
#include "fields/text_fields.h"
#include "zarn.h"

namespace zarn {

using zarn_key_handler = bool (*)(zarn_result* result, size_t length, const uint8_t* value);

}  // namespace zarn
