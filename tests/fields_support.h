// Parses settings lines in their section of a version-14 document (or of the
// version given), starting from a record whose fields are recognisable.
#pragma once

#include <string>
#include <string_view>

#include "support/document.h"

namespace zarn_fields_test {

inline zarn_result recognisable_record() {
    zarn_result r{};
    r.format_version = 14;
    r.audio_lead_in = r.preview_time = r.countdown = r.sample_set = r.sample_volume = -77;
    r.mode = r.countdown_offset = r.beat_divisor = r.grid_size = -77;
    r.letterbox_in_breaks = r.widescreen_storyboard = r.epilepsy_warning = r.special_style = 7;
    r.use_skin_sprites = r.samples_match_playback_rate = 7;
    r.beatmap_id = r.beatmap_set_id = -77;
    r.stack_leniency = r.distance_spacing = r.timeline_zoom = -77.0;
    r.hp_drain_rate = r.overall_difficulty = r.slider_multiplier = r.slider_tick_rate = -77.0;
    r.circle_size = 5.0;  // inside every clamp range of the end of the document
    return r;
}

inline zarn_test::parsed_document parse_settings(std::string_view section, std::string_view lines,
                                                 const zarn_result& initial = recognisable_record(),
                                                 zarn_test::capacities caps = {}, int version = 14) {
    std::string text = "osu file format v" + std::to_string(version) + "\n" + std::string(section) + "\n";
    text += lines;
    return zarn_test::parsed_document(text, ZARN_PARSE_ALL_SECTIONS, caps, &initial);
}

}  // namespace zarn_fields_test
