// Real-valued settings. Limits are tested in the precision the value was
// read in; a value beyond a clamp is clamped, a value beyond the reading
// range is refused.
#include "fields/real_fields.h"

#include "fields/real_value.h"

namespace zarn {

namespace {

template <typename Store>
bool read_double(size_t length, const uint8_t* value, Store store) {
    const zarn_double_field read = zarn_parse_double_field(length, value);
    if (!read.ok) return false;
    store(read.value);
    return true;
}

template <typename Store>
bool read_float(size_t length, const uint8_t* value, Store store) {
    const zarn_float_field read = zarn_parse_float_field(length, value);
    if (!read.ok) return false;
    store(read.value);
    return true;
}

// Zero, negative zero and negative values all become +0.
double positive_or_zero(double v) { return v > 0.0 ? v : 0.0; }

double clamped(double v, double low, double high) { return v < low ? low : (v > high ? high : v); }

// Negative zero is not below 0 and is kept.
double clamped_difficulty(float v) { return v < 0.0f ? 0.0 : (v > 10.0f ? 10.0 : static_cast<double>(v)); }

}  // namespace

bool zarn_handle_distance_spacing(zarn_result* r, size_t n, const uint8_t* v) {
    return read_double(n, v, [r](double x) { r->distance_spacing = positive_or_zero(x); });
}

bool zarn_handle_timeline_zoom(zarn_result* r, size_t n, const uint8_t* v) {
    return read_double(n, v, [r](double x) { r->timeline_zoom = positive_or_zero(x); });
}

bool zarn_handle_slider_multiplier(zarn_result* r, size_t n, const uint8_t* v) {
    return read_double(n, v, [r](double x) { r->slider_multiplier = clamped(x, 0.4, 3.6); });
}

bool zarn_handle_slider_tick_rate(zarn_result* r, size_t n, const uint8_t* v) {
    return read_double(n, v, [r](double x) { r->slider_tick_rate = clamped(x, 0.5, 8.0); });
}

bool zarn_handle_hp_drain_rate(zarn_result* r, size_t n, const uint8_t* v) {
    return read_float(n, v, [r](float x) { r->hp_drain_rate = clamped_difficulty(x); });
}

bool zarn_handle_overall_difficulty(zarn_result* r, size_t n, const uint8_t* v) {
    return read_float(n, v, [r](float x) { r->overall_difficulty = clamped_difficulty(x); });
}

// Clamped at the end of the document, by game mode.
bool zarn_handle_circle_size(zarn_result* r, size_t n, const uint8_t* v) {
    return read_float(n, v, [r](float x) { r->circle_size = x; });
}

bool zarn_handle_stack_leniency(zarn_result* r, size_t n, const uint8_t* v) {
    return read_float(n, v, [r](float x) { r->stack_leniency = x; });
}

zarn_double_field zarn_read_approach_rate(size_t length, const uint8_t* value) {
    const zarn_float_field read = zarn_parse_float_field(length, value);
    if (!read.ok) return {false, 0.0};
    return {true, clamped_difficulty(read.value)};
}

}  // namespace zarn
