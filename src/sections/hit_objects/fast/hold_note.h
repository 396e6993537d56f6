// The fast reading of a hold note's parameters. Only the shipped build
// compiles and calls it.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// The parameters of a hold note in their usual form, from `p` after the hit
// sound's comma: an end time of 1 to 7 plain digits, its ':' and a plain hit
// sample ("1500:0:0:0:0:"). True when taken, with exactly what the general
// reading stores; false leaves the record untouched for it. Bytes up to
// `text_end` may be loaded.
bool zarn_read_hold_note_fast(zarn_hit_object* record, const uint8_t* p, const uint8_t* line_end,
                              const uint8_t* text_end);

}  // namespace zarn
