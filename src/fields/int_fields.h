// The handlers of the whole-number settings (int_fields.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zarn.h"

namespace zarn {

// Whole numbers and flags written as numbers.
bool zarn_handle_audio_lead_in(zarn_result* result, size_t length, const uint8_t* value);
// Adds 24 to the value when the result's format_version is 4 or lower, unless the value is -1.
// format_version must therefore be set before this handler runs: 100 in a version 3 file becomes
// 124.
bool zarn_handle_preview_time(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_sample_volume(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_countdown_offset(zarn_result* result, size_t length, const uint8_t* value);
// Refuses any number outside 0..3, negatives included, and leaves mode unchanged when it does. It
// is the only handler here that rejects a well-formed number.
bool zarn_handle_mode(zarn_result* result, size_t length, const uint8_t* value);
// This and the four flag handlers below store 1 only for the value 1. Values such as 2 or -1 store
// 0 and still return true.
bool zarn_handle_letterbox_in_breaks(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_widescreen_storyboard(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_epilepsy_warning(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_special_style(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_samples_match_playback_rate(zarn_result* result, size_t length, const uint8_t* value);
// Clamps to 1..64: 0 stores 1 and 100 stores 64.
bool zarn_handle_beat_divisor(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_grid_size(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_beatmap_id(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_beatmap_set_id(zarn_result* result, size_t length, const uint8_t* value);

}  // namespace zarn
