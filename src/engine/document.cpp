// Placeholder until the document walk lands: runs only the count-word rule.
#include "engine/document.h"

namespace zarn {

void zarn_parse(const char*, uint64_t, zarn_result* result, zarn_options) {
    result->breaks_count = 0;
    result->combo_colours_count = 0;
    result->timing_points_count = 0;
    result->hit_objects_count = 0;
    result->sliders_count = 0;
    result->curve_segments_count = 0;
    result->curve_points_count = 0;
    result->velocity_presets_count = 0;
}

}  // namespace zarn
