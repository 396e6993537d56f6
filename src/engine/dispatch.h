// Key dispatch of one key/value line: split, the two keys taken before the
// tables, table lookup, handler call, and counting of rejected values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/name_tables.h"
#include "zarn.h"

namespace zarn {

// What the settings sections carry over to the end of the document.
struct zarn_settings_state {
    zarn_result* result;
    uint64_t* velocity_preset_count;  // running count of velocity_presets
    double approach_rate;             // last accepted ApproachRate
    bool approach_rate_accepted;
    bool velocity_presets_handled;    // a VelocityPresets line was met
};

// One line of [General], [Editor], [Metadata] or [Difficulty], whole and
// with its leading blanks. Lines without ':', empty keys and unknown keys are
// ignored; a rejected value adds one to dropped_records.
void zarn_dispatch_key_value(zarn_settings_state* state, zarn_section_id section, size_t length, const uint8_t* line);

}  // namespace zarn
