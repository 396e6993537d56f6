// Text settings are stored as spans into the caller's text: not copied, not
// validated, not unescaped. They never reject.
#include "fields/text_fields.h"

#include "base/spans.h"

namespace zarn {

namespace {

// Overwrites the field with a span over the value as given, so a repeated key keeps only its last
// value. The span is valid only while the caller's text lives. It returns true so each text
// handler can return its result directly.
bool store_span(zarn_span& field, size_t length, const uint8_t* value) {
    field = zarn_span_of(length, value);
    return true;
}

}  // namespace

// Each line passes its own member of the result. Adding a text key therefore needs a line here, a
// declaration in text_fields.h and an entry in key_tables.h.
bool zarn_handle_audio_filename(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->audio_filename, n, v); }
bool zarn_handle_overlay_position(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->overlay_position, n, v); }
bool zarn_handle_skin_preference(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->skin_preference, n, v); }
bool zarn_handle_bookmarks(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->bookmarks, n, v); }
bool zarn_handle_title(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->title, n, v); }
bool zarn_handle_title_unicode(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->title_unicode, n, v); }
bool zarn_handle_artist(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->artist, n, v); }
bool zarn_handle_artist_unicode(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->artist_unicode, n, v); }
bool zarn_handle_creator(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->creator, n, v); }
bool zarn_handle_version(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->version, n, v); }
bool zarn_handle_source(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->source, n, v); }
bool zarn_handle_tags(zarn_result* r, size_t n, const uint8_t* v) { return store_span(r->tags, n, v); }

// Only the first byte counts: "1", "10" and "1x" all turn it on.
bool zarn_handle_use_skin_sprites(zarn_result* r, size_t n, const uint8_t* v) {
    // An empty value, or one starting with any byte other than '1' (such as "0" or "true"), stores
    // 0; the handler still returns true.
    r->use_skin_sprites = n != 0 && v[0] == '1' ? 1 : 0;
    return true;
}

}  // namespace zarn
