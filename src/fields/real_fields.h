// The handlers of the real-valued settings and the ApproachRate reader
// (real_fields.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/real_value.h"
#include "zarn.h"

namespace zarn {

// Real values.
bool zarn_handle_distance_spacing(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_timeline_zoom(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_slider_multiplier(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_slider_tick_rate(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_hp_drain_rate(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_overall_difficulty(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_circle_size(zarn_result* result, size_t length, const uint8_t* value);
bool zarn_handle_stack_leniency(zarn_result* result, size_t length, const uint8_t* value);

// ApproachRate is not stored by a handler: the end of the document decides
// the field (the last accepted value, else the overall difficulty), so its
// reader hands the value back. Single precision, clamped to 0..10, widened
// to double.
zarn_double_field zarn_read_approach_rate(size_t length, const uint8_t* value);

}  // namespace zarn
