// The fast path for [TimingPoints] lines of the common shape. Compiled only
// with ZARN_FAST_PATHS.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/config.h"
#include "sections/line_window.h"
#include "zarn.h"

namespace zarn {

#if ZARN_FAST_PATHS

// The fast path: a line of 15 to 64 bytes, seven commas, digits only apart
// from a '-' starting the beat length and one '.' inside it. `window` was
// loaded at the line start and `length` is the whole line. Returns false for
// a line that does not qualify (or whose sample set is out of range); when
// it returns true, `out` holds what zarn_read_timing_point_line stores.
bool zarn_read_timing_point_fast(const zarn_line_window& window, size_t length, int32_t time_offset,
                                 zarn_timing_point* out);

#endif  // ZARN_FAST_PATHS

}  // namespace zarn
