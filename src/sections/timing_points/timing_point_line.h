// Reading one [TimingPoints] data line into a record by the general rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/diagnostics.h"
#include "zarn.h"

namespace zarn {

// The general rules. `data` is the first non-blank byte of the line,
// `line_end` its terminator (or the text end). Returns false when the line
// is rejected, with its reason in `why` (diagnostic build only); `out` is
// then unspecified.
bool zarn_read_timing_point_line(const uint8_t* data, const uint8_t* line_end, int32_t time_offset,
                                 zarn_timing_point* out ZARN_WHY_PARAMETER);

}  // namespace zarn
