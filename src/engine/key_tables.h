// The key tables of the four settings sections: each key names its handler.
// ApproachRate and VelocityPresets are taken before these tables.
#pragma once

#include "base/lookup_table.h"
#include "fields/handlers.h"

namespace zarn {

using zarn_key_entry = zarn_table_entry<zarn_key_handler>;

// Pairs each [General] key name with the handler that stores its value. key_tables.cpp checks the
// table built from this array, so renaming, adding or removing a name here also means updating the
// hash list and longest_name there.
inline constexpr zarn_table_item<zarn_key_handler> zarn_general_keys[] = {
    {"AudioFilename", zarn_handle_audio_filename},
    {"AudioLeadIn", zarn_handle_audio_lead_in},
    {"PreviewTime", zarn_handle_preview_time},
    {"CountdownOffset", zarn_handle_countdown_offset},
    {"Countdown", zarn_handle_countdown},
    {"SampleSet", zarn_handle_sample_set},
    {"SampleVolume", zarn_handle_sample_volume},
    {"SamplesMatchPlaybackRate", zarn_handle_samples_match_playback_rate},
    {"StackLeniency", zarn_handle_stack_leniency},
    {"Mode", zarn_handle_mode},
    {"LetterboxInBreaks", zarn_handle_letterbox_in_breaks},
    {"WidescreenStoryboard", zarn_handle_widescreen_storyboard},
    {"EpilepsyWarning", zarn_handle_epilepsy_warning},
    {"SpecialStyle", zarn_handle_special_style},
    {"UseSkinSprites", zarn_handle_use_skin_sprites},
    {"OverlayPosition", zarn_handle_overlay_position},
    {"SkinPreference", zarn_handle_skin_preference},
};
// Built at compile time from the array above; key_tables.cpp asserts its 64 buckets and its
// longest name of 24 bytes.
inline constexpr auto zarn_general_table = zarn_make_table(zarn_general_keys);

// [Editor] keys. VelocityPresets has no entry because its reader needs a running count, and the
// handler signature has no room for one.
inline constexpr zarn_table_item<zarn_key_handler> zarn_editor_keys[] = {
    {"Bookmarks", zarn_handle_bookmarks},
    {"DistanceSpacing", zarn_handle_distance_spacing},
    {"BeatDivisor", zarn_handle_beat_divisor},
    {"GridSize", zarn_handle_grid_size},
    {"TimelineZoom", zarn_handle_timeline_zoom},
};
inline constexpr auto zarn_editor_table = zarn_make_table(zarn_editor_keys);

// [Metadata] keys: eight text keys stored as spans and two IDs read as whole numbers.
inline constexpr zarn_table_item<zarn_key_handler> zarn_metadata_keys[] = {
    {"TitleUnicode", zarn_handle_title_unicode},
    {"Title", zarn_handle_title},
    {"ArtistUnicode", zarn_handle_artist_unicode},
    {"Artist", zarn_handle_artist},
    {"Creator", zarn_handle_creator},
    {"Version", zarn_handle_version},
    {"Source", zarn_handle_source},
    {"Tags", zarn_handle_tags},
    {"BeatmapSetID", zarn_handle_beatmap_set_id},
    {"BeatmapID", zarn_handle_beatmap_id},
};
inline constexpr auto zarn_metadata_table = zarn_make_table(zarn_metadata_keys);

// [Difficulty] keys. ApproachRate has no entry because zarn_read_approach_rate returns its value
// instead of matching the handler type.
inline constexpr zarn_table_item<zarn_key_handler> zarn_difficulty_keys[] = {
    {"HPDrainRate", zarn_handle_hp_drain_rate},
    {"CircleSize", zarn_handle_circle_size},
    {"OverallDifficulty", zarn_handle_overall_difficulty},
    {"SliderMultiplier", zarn_handle_slider_multiplier},
    {"SliderTickRate", zarn_handle_slider_tick_rate},
};
// Five keys spread over 16 buckets, as asserted in key_tables.cpp.
inline constexpr auto zarn_difficulty_table = zarn_make_table(zarn_difficulty_keys);

}  // namespace zarn
