// The general reading of the five leading fields of a hit object line:
// x, y, time, type and hit sound, separated by commas.
#pragma once

#include <cstdint>

#include "base/diagnostics.h"
#include "base/limits.h"
#include "sections/hit_objects/record.h"

namespace zarn {

// Reads the fields from `p` (the line's first byte, or its first non-blank)
// up to `line_end`. False rejects the line; `fields` is then unspecified.
// The coordinates are returned as read, before the version rule.
bool zarn_read_leading_fields(const uint8_t* p, const uint8_t* line_end,
                              zarn_leading_fields* fields ZARN_WHY_PARAMETER);

}  // namespace zarn
