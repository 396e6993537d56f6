// The parameters of a slider line after its hit sound: curve type and point
// list, slides, length, edge sounds, edge sets and hit sample.
#pragma once

#include <cstdint>

#include "base/diagnostics.h"
#include "sections/hit_objects/counts.h"
#include "zarn.h"

namespace zarn {

// Reads the parameters from `p` (the first byte after the hit sound's comma)
// up to `line_end`. True: the points, segment records and the `zarn_slider`
// record were appended, and `record` got its `slider_index` and
// `hit_sample`. False: nothing was appended (the point and segment counts
// are put back); `record`, which is not taken then, may have been written.
bool zarn_parse_slider_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                              const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER);

// The same, for a line that lies in a text ending at `text_end`: the block
// decoders may load bytes past the line end up to there (they use none of
// them), which spares them bounded copies near the end of the line.
bool zarn_parse_slider_params_in_text(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                                      const uint8_t* p, const uint8_t* line_end,
                                      const uint8_t* text_end ZARN_WHY_PARAMETER);

}  // namespace zarn
