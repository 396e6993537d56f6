// The result of a parse as JSON: every field of zarn_result in record order,
// spans as strings, caller arrays as arrays of objects next to their counts.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "zarn.h"
#include "zarn_fields.h"
#include "zarn_rules.h"
#include "zarn_play.h"

namespace zarn_tool {

using json = nlohmann::ordered_json;

// The whole record. Arrays hold the elements written (the count words give
// their length); the reserved bytes and padding are left out.
json result_to_json(const zarn_result& result);

// The same with every caller array left empty (its count stays).
json result_to_json(const zarn_result& result, bool with_elements);

// Writes to_text(result_to_json(result), indent) to `out` one record at a
// time, so the memory it takes does not grow with the arrays.
void write_result_json(std::FILE* out, const zarn_result& result, int indent = 2);

// The same with the derived values (docs/derived.md): each hit object gains
// a "derived" object (with its path and events when a slider), and the map
// a "derived" object with the summary and the timing in force.
void write_result_json(std::FILE* out, const zarn_result& result, const zarn_derived* derived, int indent);
json derived_object_to_json(const zarn_derived& derived, uint64_t object);
json derived_map_to_json(const zarn_derived& derived);

// One element of each caller array: its fields under their names
// (include/zarn_fields.h), a colour as "0x00RRGGBB", a preset as a number.
json element_to_json(const zarn_break& record);
json element_to_json(const zarn_timing_point& record);
json element_to_json(const zarn_hit_object& record);
json element_to_json(const zarn_slider& record);
json element_to_json(const zarn_curve_segment& record);
json element_to_json(const zarn_curve_point& record);
json element_to_json(uint32_t colour);
json element_to_json(double preset);
json colour_to_json(uint32_t colour);

// Values: a span's bytes as they are (invalid UTF-8 is replaced when the
// JSON is written, see to_text), null when the engine never set it; a real
// number, with non-finite values as the strings "nan", "inf" and "-inf"; a
// float with the shortest digits that give it back; a double that holds a
// single-precision value (the difficulty settings, the stack leniency) as
// that float; flags as true and false.
json span_to_json(const zarn_span& span);
json double_to_json(double value);
json float_to_json(float value);
json single_to_json(double value);

// The kind of a hit object from its type bits: "circle", "slider",
// "spinner", "hold", or null when no kind bit is set.
json kind_to_json(int32_t type);

// Serialises with `indent` spaces per level (-1: one line). Invalid UTF-8 in
// strings becomes U+FFFD instead of failing.
std::string to_text(const json& value, int indent = 2);

}  // namespace zarn_tool
