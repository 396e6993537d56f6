// The key handlers of the four settings sections. Each takes the result
// record and the trimmed value, stores into its own field and returns true,
// or returns false and writes nothing when it rejects the value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zarn.h"

namespace zarn {

using zarn_key_handler = bool (*)(zarn_result* result, size_t length, const uint8_t* value);

// Text values, stored as spans into the caller's text.
bool zarn_handle_audio_filename(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_overlay_position(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_skin_preference(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_bookmarks(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_title(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_title_unicode(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_artist(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_artist_unicode(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_creator(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_version(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_source(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_tags(zarn_result* result, size_t length, const uint8_t* value);

// A flag decided by its first byte, and the two enumerations.
bool zarn_handle_use_skin_sprites(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_countdown(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_sample_set(zarn_result* result, size_t length, const uint8_t* value);

// Whole numbers and flags written as numbers.
bool zarn_handle_audio_lead_in(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_preview_time(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_sample_volume(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_countdown_offset(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_mode(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_letterbox_in_breaks(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_widescreen_storyboard(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_epilepsy_warning(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_special_style(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_samples_match_playback_rate(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_beat_divisor(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_grid_size(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_beatmap_id(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_beatmap_set_id(zarn_result* result, size_t length, const uint8_t* value);

// Real values.
bool zarn_handle_distance_spacing(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_timeline_zoom(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_slider_multiplier(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_slider_tick_rate(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_hp_drain_rate(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_overall_difficulty(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_circle_size(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_stack_leniency(zarn_result* result, size_t length, const uint8_t* value);

}  // namespace zarn
