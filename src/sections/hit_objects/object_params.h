// The parameters that follow the hit-sound field, by kind.
#pragma once

#include <cstdint>

#include "base/config.h"
#include "base/parse_state.h"
#include "zarn.h"

namespace zarn {

// Reads the kind-specific parameters of `record` (kind from its type) from
// `p`, the byte after the hit-sound field (a ',' or `line_end`). True when
// the line is acceptable; then the record's `hit_sample` is set, and for
// spinners and hold notes its `end_time` holds the end time as read. Slider
// parameters go to zarn_parse_slider_params, which also stores the slider.
bool zarn_parse_object_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                              const uint8_t* p, const uint8_t* line_end);

#if ZARN_FAST_PATHS
// The parameters of a hold note in their usual form, from `p` after the hit
// sound's comma: an end time of 1 to 7 plain digits, its ':' and a plain hit
// sample ("1500:0:0:0:0:"). True when taken, with exactly what the general
// reading stores; false leaves the record untouched for it. Bytes up to
// `text_end` may be loaded.
bool zarn_read_hold_note_fast(zarn_hit_object* record, const uint8_t* p, const uint8_t* line_end,
                              const uint8_t* text_end);
#endif

}  // namespace zarn
