// The parameters that follow the hit-sound field, by kind.
#pragma once

#include <cstdint>

#include "base/diagnostics.h"
#include "sections/hit_objects/counts.h"
#include "zarn.h"

namespace zarn {

// Reads the kind-specific parameters of `record` (kind from its type) from
// `p`, the byte after the hit-sound field (a ',' or `line_end`). True when
// the line is acceptable; then the record's `hit_sample` is set, and for
// spinners and hold notes its `end_time` holds the end time as read. Slider
// parameters go to zarn_parse_slider_params, which also stores the slider.
bool zarn_parse_object_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                              const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER);

}  // namespace zarn
