/*
 * Converts a parse result, and optionally the derived values, to JSON, either as one ordered_json
 * tree or streamed to a FILE. The field lists are expanded with ZARN_JSON_FIELD into one add_
 * helper call per field, so each field's JSON name and conversion follow from its view in the
 * field tables. Streaming first builds a skeleton with every caller array empty but counted. It
 * then writes each key in skeleton order, putting each caller array's records in one at a time,
 * with each record's text indented to its level. Non-finite numbers become strings, and floats
 * print with their shortest digits.
 */
#include "result_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "zarn_play_fields.h"

namespace zarn_tool {

namespace {

// A letter field such as curve_type: the letter when printable, else the code.
json letter_to_json(uint8_t code) {
    // Printable ASCII becomes a one-character string: 'B' (0x42) gives "B", while a code of 0
    // stays the number 0.
    if (code >= 0x20 && code < 0x7f) return std::string(1, static_cast<char>(code));
    return code;
}

// One field under its JSON name, read as its view of include/zarn_fields.h.
void add_i32(json& out, const char* name, int32_t value) { out[name] = value; }
void add_u32(json& out, const char* name, uint32_t value) { out[name] = value; }
void add_i64(json& out, const char* name, int64_t value) { out[name] = value; }
void add_u64(json& out, const char* name, uint64_t value) { out[name] = value; }
void add_u8(json& out, const char* name, uint8_t value) { out[name] = value; }
void add_f32(json& out, const char* name, float value) { out[name] = float_to_json(value); }
void add_f64(json& out, const char* name, double value) { out[name] = double_to_json(value); }
void add_single(json& out, const char* name, double value) { out[name] = single_to_json(value); }
// Any nonzero byte is true.
void add_flag(json& out, const char* name, uint8_t value) { out[name] = value != 0; }
void add_letter(json& out, const char* name, uint8_t value) { out[name] = letter_to_json(value); }
void add_text(json& out, const char* name, const zarn_span& value) { out[name] = span_to_json(value); }
// The type bits of a hit object, after the kind they select.
void add_type(json& out, const char* name, int32_t value) {
    // "kind" is inserted before the type bits, and ordered_json keeps insertion order, so it
    // prints first.
    out["kind"] = kind_to_json(value);
    out[name] = value;
}

// The view token selects the add_ helper by pasting and #field gives the key; the expansion needs
// a local json named out in scope.
#define ZARN_JSON_FIELD(record, field, view) add_##view(out, #field, record.field);

// The records of one caller array under `name`, then its count under
// "NAME_count".
template <typename T>
void add_array(json& out, const char* name, const T* elements, uint64_t count, bool with_elements) {
    // With with_elements false, the array stays empty but its count is still written;
    // write_result_json relies on this to know where to stream the records.
    json array = json::array();
    if (with_elements)
        for (uint64_t i = 0; i < count; ++i) array.push_back(element_to_json(elements[i]));
    out[name] = std::move(array);
    // For example, "hit_objects" is followed by "hit_objects_count".
    out[std::string(name) + "_count"] = count;
}

}  // namespace

json span_to_json(const zarn_span& span) {
    // A set span with length 0 gives "", not null, so the two cases stay apart.
    if (span.data == nullptr) return nullptr;  // never set: the text has no such value
    return std::string(span.data, static_cast<size_t>(span.length));
}

json double_to_json(double value) {
    // JSON has no literals for NaN or infinity, so these become strings.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

json float_to_json(float value) {
    if (!std::isfinite(value)) return double_to_json(value);
    // The shortest decimal of the float, read back as the nearest double,
    // prints as those same digits (0.1f shows as 0.1, not 0.10000000149...).
    char digits[64];
    // One byte is kept back for the terminator. to_chars gives the shortest digits that read back
    // as the float, and strtod turns them into the nearest double, e.g. 0.1f becomes "0.1" and
    // then 0.1.
    const auto end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
    *end = '\0';
    return std::strtod(digits, nullptr);
}

json single_to_json(double value) {
    const float single = static_cast<float>(value);
    // The float path is taken only when the double holds a float value exactly: 1.5 takes it, but
    // a double 0.1 does not round-trip and prints as a double.
    return static_cast<double>(single) == value ? float_to_json(single) : double_to_json(value);
}

json kind_to_json(int32_t type) {
    const char* name = zarn_object_kind_name(zarn_object_kind(type));
    if (name == nullptr) return nullptr;
    return name;
}

json colour_to_json(uint32_t colour) {
    char text[16];
    // Eight uppercase hex digits with a 0x prefix, e.g. 0x00FF8000 becomes "0x00FF8000".
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour));
    return text;
}

json element_to_json(uint32_t colour) { return colour_to_json(colour); }
json element_to_json(double preset) { return double_to_json(preset); }

// Defines one element_to_json per record type. Each ZARN_JSON_FIELD expansion ends in its own
// semicolon, which is why the field list can be followed directly by return.
#define ZARN_JSON_RECORD(type, fields)               \
    json element_to_json(const type& record) {      \
        json out = json::object();                   \
        fields(ZARN_JSON_FIELD, record) return out; \
    }
ZARN_JSON_RECORD(zarn_break, ZARN_BREAK_FIELDS)
ZARN_JSON_RECORD(zarn_timing_point, ZARN_TIMING_POINT_FIELDS)
ZARN_JSON_RECORD(zarn_hit_object, ZARN_HIT_OBJECT_FIELDS)
ZARN_JSON_RECORD(zarn_slider, ZARN_SLIDER_FIELDS)
ZARN_JSON_RECORD(zarn_curve_segment, ZARN_CURVE_SEGMENT_FIELDS)
ZARN_JSON_RECORD(zarn_curve_point, ZARN_CURVE_POINT_FIELDS)
#undef ZARN_JSON_RECORD

json result_to_json(const zarn_result& result, bool with_elements) {
    json out = json::object();
    // The settings come first, then the caller arrays with their counts, then the counters; this
    // is the key order of the output.
    ZARN_SETTINGS_FIELDS(ZARN_JSON_FIELD, result)
#define ZARN_JSON_ARRAY(r, name, element, sections, number) \
    add_array(out, #name, r.name, r.name##_count, with_elements);
    ZARN_CALLER_ARRAYS(ZARN_JSON_ARRAY, result)
#undef ZARN_JSON_ARRAY
    ZARN_COUNTER_FIELDS(ZARN_JSON_FIELD, result)
    return out;
}

json result_to_json(const zarn_result& result) { return result_to_json(result, true); }

namespace {

// Writes `text` with every line after the first indented by `pad`; JSON text
// holds no raw line breaks inside strings, so each one starts a line.
void write_indented(std::FILE* out, const std::string& text, const std::string& pad) {
    // Each line is written with its '\n' and then followed by the pad, so every line after the
    // first is indented; the rest after the last break is written without a pad.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::fwrite(text.data() + start, 1, end + 1 - start, out);
        std::fwrite(pad.data(), 1, pad.size(), out);
    }
    std::fwrite(text.data() + start, 1, text.size() - start, out);
}

// Written once per call: the indent width, the line break (empty for one-line output) and the
// padding strings for the top level and the record level.
struct layout {
    int indent;
    std::string line_break, level1, level2;
};

template <typename T, typename Convert>
void write_records(std::FILE* out, const layout& l, const T* elements, uint64_t count, Convert convert) {
    // An empty array prints as "[]", the same text to_text gives for one.
    if (count == 0) {
        std::fputs("[]", out);
        return;
    }
    std::fputc('[', out);
    for (uint64_t i = 0; i < count; ++i) {
        if (i != 0) std::fputc(',', out);
        std::fputs(l.line_break.c_str(), out);
        std::fputs(l.level2.c_str(), out);
        // The first line of the record follows the level2 pad already written; write_indented pads
        // its later lines to the same level.
        write_indented(out, to_text(convert(elements[i]), l.indent), l.level2);
    }
    std::fputs(l.line_break.c_str(), out);
    std::fputs(l.level1.c_str(), out);
    std::fputc(']', out);
}

template <typename T>
void write_records(std::FILE* out, const layout& l, const T* elements, uint64_t count) {
    write_records(out, l, elements, count, [](const T& element) { return element_to_json(element); });
}

// Writes the elements of the caller array named `key`; false for any other key.
bool write_array(std::FILE* out, const layout& l, const std::string& key, const zarn_result& r,
                 const zarn_derived* derived) {
    // Only hit_objects get a per-record "derived" object. index advances once per convert call,
    // and write_records calls it in array order from 0, so record i pairs with derived object i.
    if (key == "hit_objects" && derived != nullptr) {
        uint64_t index = 0;
        return write_records(out, l, r.hit_objects, r.hit_objects_count, [&](const zarn_hit_object& o) {
            json record = element_to_json(o);
            record["derived"] = derived_object_to_json(*derived, index++);
            return record;
        }), true;
    }
#define ZARN_WRITE_ARRAY(unused, name, element, sections, number) \
    if (key == #name) return write_records(out, l, r.name, r.name##_count), true;
    ZARN_CALLER_ARRAYS(ZARN_WRITE_ARRAY, -)
#undef ZARN_WRITE_ARRAY
    return false;
}

}  // namespace

// The text of to_text(result_to_json(result), indent), written one record at
// a time: a map with a million hit objects never exists as one JSON tree.
void write_result_json(std::FILE* out, const zarn_result& result, int indent) {
    write_result_json(out, result, nullptr, indent);
}

void write_result_json(std::FILE* out, const zarn_result& result, const zarn_derived* derived, int indent) {
    // The skeleton holds the settings, counts and the derived map but no array elements, so its
    // size does not grow with the arrays.
    json skeleton = result_to_json(result, false);
    if (derived != nullptr) skeleton["derived"] = derived_map_to_json(*derived);
    // A negative indent gives one-line output: no breaks, no padding and ":" without a space,
    // matching what to_text prints for indent -1.
    const layout l{indent, indent >= 0 ? "\n" : "", std::string(std::max(indent, 0), ' '),
                   std::string(2 * std::max(indent, 0), ' ')};
    std::fputc('{', out);
    bool first = true;
    for (const auto& [key, value] : skeleton.items()) {
        if (!first) std::fputc(',', out);
        first = false;
        std::fputs(l.line_break.c_str(), out);
        std::fputs(l.level1.c_str(), out);
        std::fputs(to_text(json(key), indent).c_str(), out);
        std::fputs(indent >= 0 ? ": " : ":", out);
        // Streaming happens only for an empty array whose key write_array knows. Any other value,
        // and an empty array under another key, is written whole by to_text.
        if (!value.is_array() || value.size() != 0 || !write_array(out, l, key, result, derived)) {
            write_indented(out, to_text(value, indent), l.level1);
        }
    }
    std::fputs(l.line_break.c_str(), out);
    std::fputc('}', out);
}

json derived_object_to_json(const zarn_derived& derived, uint64_t object) {
    // An index past the derived objects gives null rather than reading outside the array.
    if (object >= derived.objects_count) return nullptr;
    const zarn_derived_object& d = derived.objects[object];
    const char* kind = zarn_object_kind_name(d.kind);
    json out{
        {"kind", kind != nullptr ? json(kind) : json(nullptr)},
        {"beat_length", double_to_json(d.beat_length)},
        {"bpm", double_to_json(d.bpm)},
        {"velocity", double_to_json(d.velocity)},
        {"end_time", double_to_json(d.end_time)},
        {"duration", double_to_json(d.duration)},
        {"end_x", float_to_json(d.end_x)},
        {"end_y", float_to_json(d.end_y)},
        {"combo", d.combo},
        {"combo_number", d.combo_number},
        {"colour_index", d.colour_index},
        {"timing_derived", d.timing_derived != 0},
    };
    // Other kinds stop here, with no length, path or events.
    if (d.kind != ZARN_KIND_SLIDER) return out;
    out["length"] = double_to_json(d.length);
    out["span_duration"] = double_to_json(d.span_duration);
    json path = json::array();
    // The loop is bounded by both the object's point count and the end of path_points, so a range
    // running past the array is cut short.
    for (uint64_t i = 0; i < d.path_point_count && d.first_path_point + i < derived.path_points_count; ++i) {
        const zarn_path_point& p = derived.path_points[d.first_path_point + i];
        path.push_back(json::array({float_to_json(p.x), float_to_json(p.y), double_to_json(p.distance)}));
    }
    out["path"] = std::move(path);
    // Event kinds 1 to 3 are named; 0 and any other value print as "".
    static const char* const event_kinds[] = {"", "tick", "repeat", "tail"};
    json events = json::array();
    for (uint64_t i = 0; i < d.event_count && d.first_event + i < derived.events_count; ++i) {
        const zarn_slider_event& e = derived.events[d.first_event + i];
        events.push_back(json{{"kind", e.kind >= 1 && e.kind <= 3 ? event_kinds[e.kind] : ""},
                              {"time", double_to_json(e.time)},
                              {"x", float_to_json(e.x)},
                              {"y", float_to_json(e.y)},
                              {"span", e.span}});
    }
    out["events"] = std::move(events);
    return out;
}

json derived_map_to_json(const zarn_derived& derived) {
    json timing = json::array();
    for (uint64_t i = 0; i < derived.timing_states_count; ++i) {
        json out = json::object();
        // Each timing state becomes an object of its listed fields; the summary fields then come
        // first in the map object, followed by "timing".
        ZARN_TIMING_STATE_FIELDS(ZARN_JSON_FIELD, derived.timing_states[i])
        timing.push_back(std::move(out));
    }
    json out = json::object();
    ZARN_MAP_SUMMARY_FIELDS(ZARN_JSON_FIELD, derived.summary)
    out["timing"] = std::move(timing);
    return out;
}

std::string to_text(const json& value, int indent) {
    // false keeps non-ASCII as UTF-8 rather than escaping it, and replace substitutes U+FFFD for
    // invalid bytes instead of throwing.
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace zarn_tool
