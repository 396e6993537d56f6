// The handlers of the text settings (text_fields.cpp), and UseSkinSprites,
// a flag decided by its first byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zarn.h"

namespace zarn {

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

bool zarn_handle_use_skin_sprites(zarn_result* result, size_t length, const uint8_t* value);

}  // namespace zarn
