// Decimal scanning: correctly rounded conversion of decimal text, through
// fast_float, with short fast paths for plain numbers. Every scanner returns
// the position after what it read, or its start position on failure.
#pragma once

#include <cstdint>

#include "base/limits.h"

namespace zarn {

// Skips spaces and tabs only; no bound; accepts inf, infinity, nan, nan(...);
// no trailing blank skip.
const uint8_t* zarn_scan_double(const uint8_t* p, const uint8_t* end, double* out);

// Skips blanks on both sides; magnitude at most `limit`; no NaN or infinity.
const uint8_t* zarn_scan_double_limited(const uint8_t* p, const uint8_t* end, double* out, double limit);

// The same for a field that lies in a text ending at `text_end`: the plain
// path may load bytes past `end` up to there (it uses none of them).
const uint8_t* zarn_scan_double_limited_in_text(const uint8_t* p, const uint8_t* end, const uint8_t* text_end,
                                                double* out, double limit);

// As zarn_scan_double_limited with the limit zarn_real_setting_limit, but the
// word "nan" (any case, any sign) gives a positive quiet NaN.
const uint8_t* zarn_scan_double_or_nan(const uint8_t* p, const uint8_t* end, double* out);

// Single precision, rounded straight from the text.
const uint8_t* zarn_scan_float_limited(const uint8_t* p, const uint8_t* end, float* out, float limit);

}  // namespace zarn
