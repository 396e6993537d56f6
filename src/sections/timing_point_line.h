// Reading one [TimingPoints] data line into a record: the general rules,
// and the fast path for lines of the common shape.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sections/line_window.h"
#include "zarn.h"

namespace zarn {

// The general rules. `data` is the first non-blank byte of the line,
// `line_end` its terminator (or the text end). Returns false when the line
// is rejected; `out` is then unspecified.
bool zarn_read_timing_point_line(const uint8_t* data, const uint8_t* line_end, int32_t time_offset,
                                 zarn_timing_point* out);

// The fast path: a line of 15 to 64 bytes, seven commas, digits only apart
// from a '-' starting the beat length and one '.' inside it. `window` was
// loaded at the line start and `length` is the whole line. Returns false for
// a line that does not qualify (or whose sample set is out of range); when
// it returns true, `out` holds what zarn_read_timing_point_line stores.
bool zarn_read_timing_point_fast(const zarn_line_window& window, size_t length, int32_t time_offset,
                                 zarn_timing_point* out);

}  // namespace zarn
