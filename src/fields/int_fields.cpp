// Whole-number settings: one reading rule for all, then each key's own
// folding or clamping. Only Mode refuses a well-formed number.
#include "fields/int_fields.h"

#include "scan/int_scan.h"

namespace zarn {

namespace {

template <typename Store>
bool read_int(size_t length, const uint8_t* value, Store store) {
    const zarn_int_field read = zarn_parse_int_field(length, value);
    if (!read.ok) return false;
    store(read.value);
    return true;
}

// A flag is on only for the value 1.
uint8_t flag_of(int32_t v) { return v == 1 ? 1 : 0; }

// Files up to format version 4 were timed 24 ms early; -1 means "no preview
// point" and is kept. The sum wraps around like 32-bit two's complement.
int32_t adjusted_preview_time(int32_t v, int32_t format_version) {
    if (format_version > 4 || v == -1) return v;
    return static_cast<int32_t>(static_cast<uint32_t>(v) + 24u);
}

int32_t clamped_beat_divisor(int32_t v) { return v < 1 ? 1 : (v > 64 ? 64 : v); }

}  // namespace

bool zarn_handle_audio_lead_in(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->audio_lead_in = x; });
}

bool zarn_handle_preview_time(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->preview_time = adjusted_preview_time(x, r->format_version); });
}

bool zarn_handle_sample_volume(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->sample_volume = x; });
}

bool zarn_handle_countdown_offset(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->countdown_offset = x; });
}

// Only the four game modes 0..3; the unsigned test refuses negatives too.
bool zarn_handle_mode(zarn_result* r, size_t n, const uint8_t* v) {
    const zarn_int_field read = zarn_parse_int_field(n, v);
    if (!read.ok || static_cast<uint32_t>(read.value) > 3) return false;
    r->mode = read.value;
    return true;
}

bool zarn_handle_letterbox_in_breaks(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->letterbox_in_breaks = flag_of(x); });
}

bool zarn_handle_widescreen_storyboard(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->widescreen_storyboard = flag_of(x); });
}

bool zarn_handle_epilepsy_warning(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->epilepsy_warning = flag_of(x); });
}

bool zarn_handle_special_style(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->special_style = flag_of(x); });
}

bool zarn_handle_samples_match_playback_rate(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->samples_match_playback_rate = flag_of(x); });
}

bool zarn_handle_beat_divisor(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->beat_divisor = clamped_beat_divisor(x); });
}

bool zarn_handle_grid_size(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->grid_size = x; });
}

bool zarn_handle_beatmap_id(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->beatmap_id = x; });
}

bool zarn_handle_beatmap_set_id(zarn_result* r, size_t n, const uint8_t* v) {
    return read_int(n, v, [r](int32_t x) { r->beatmap_set_id = x; });
}

}  // namespace zarn
