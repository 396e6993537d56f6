// The fast path for [TimingPoints] lines of the common shape. Only the
// shipped build compiles and calls it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sections/timing_points/line_window.h"
#include "zarn.h"

namespace zarn {

// The fast path: a line of 15 to 64 bytes, seven commas, digits only apart
// from a '-' starting the beat length and one '.' inside it. `window` holds
// the masks from `line`, whose `length` bytes are the whole line; the digits
// are read in place, in words that may run past the line but never past
// `text_end`. Returns false for a line that does not qualify (or whose sample
// set is out of range); when it returns true, `out` holds what
// zarn_read_timing_point_line stores.
bool zarn_read_timing_point_fast(const zarn_line_window& window, size_t length, const uint8_t* line,
                                 const uint8_t* text_end, int32_t time_offset, zarn_timing_point* out);

}  // namespace zarn
