// Short cuts for what follows the point list of a slider: a slides count of
// plain digits (the length has the plain-number path of the decimal
// scanner), the cutting of the three text fields at commas,
// the commonest edge-sets field, and all three text fields in their
// commonest form. Each gives exactly what the general
// reading gives, or declines. Only the shipped build compiles and calls them.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// The slides count at `p` (after its comma) when it is one digit followed by
// the length's comma: the position after that comma, or null.
const uint8_t* zarn_read_one_digit_slides(const uint8_t* p, const uint8_t* line_end, int64_t* slides);

// The slides count at `p` (after its comma) when it is 1 to 7 plain digits:
// the value, and the position after the blanks that follow it. Null when
// declined; the integer scanner reads the field then. Here and below, bytes
// up to `text_end` (at or after the line end) may be loaded, but nothing past
// the line end is used.
const uint8_t* zarn_read_slides_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                     int64_t* slides);

// The line from `p` cut at commas into up to `count` fields, 32 bytes at a
// time; a field that is not reached stays as it was.
void zarn_cut_fields_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                          zarn_span* const* fields, int count);

// Exactly seven bytes digit ':' digit '|' digit ':' digit: two edge sets that
// pass their check whatever the slides count.
bool zarn_is_plain_edge_sets(const zarn_span& edge_sets);

// The three text fields from `p` (after the length's comma) in their
// commonest form: edge sounds without a comma, edge sets of any number of
// items digit ':' digit and the plain hit sample, which end the line. They are
// found from the line end and pass their checks as they stand. False when
// the line has another form; nothing is written then.
bool zarn_take_plain_text_fields(const uint8_t* p, const uint8_t* line_end, zarn_span* edge_sounds,
                                 zarn_span* edge_sets, zarn_span* hit_sample);

}  // namespace zarn

