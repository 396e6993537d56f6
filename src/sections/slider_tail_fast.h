// Short cuts for what follows the point list of a slider: a slides count and
// a length of plain digits, the cutting of the three text fields at commas,
// and the commonest edge-sets field. Each gives exactly what the general
// reading gives, or declines. They exist only when ZARN_FAST_PATHS is 1.
#pragma once

#include "engine/config.h"

#if ZARN_FAST_PATHS

#include <cstdint>

#include "zarn.h"

namespace zarn {

// The slides count at `p` (after its comma) when it is 1 to 7 plain digits:
// the value, and the position after the blanks that follow it. Null when
// declined; the integer scanner reads the field then. Here and below, bytes
// up to `text_end` (at or after the line end) may be loaded, but nothing past
// the line end is used.
const uint8_t* zarn_read_slides_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                     int64_t* slides);

// The length at `p` (after its comma) when it is 1 to 8 digits, optionally
// with a '.' and 1 to 13 fraction digits (18 digits in all at most), not
// followed by 'e' or 'E', and at most `limit`: the correctly rounded value,
// and the position after the blanks that follow it. Null when declined.
const uint8_t* zarn_read_length_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                     double limit, double* length);

// The line from `p` cut at commas into up to `count` fields, 32 bytes at a
// time; a field that is not reached stays as it was.
void zarn_cut_fields_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                          zarn_span* const* fields, int count);

// Exactly seven bytes digit ':' digit '|' digit ':' digit: two edge sets that
// pass their check whatever the slides count.
bool zarn_is_plain_edge_sets(const zarn_span& edge_sets);

}  // namespace zarn

#endif  // ZARN_FAST_PATHS
