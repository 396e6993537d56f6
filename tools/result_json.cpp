#include "result_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace zarn_tool {

namespace {

// A letter field such as curve_type: the letter when printable, else the code.
json letter_to_json(uint8_t code) {
    if (code >= 0x20 && code < 0x7f) return std::string(1, static_cast<char>(code));
    return code;
}

// The records of one caller array under `name`, then its count under
// "NAME_count".
template <typename T, typename Convert>
void add_array(json& out, const char* name, const T* elements, uint64_t count, Convert convert, bool with_elements) {
    json array = json::array();
    if (with_elements)
        for (uint64_t i = 0; i < count; ++i) array.push_back(convert(elements[i]));
    out[name] = std::move(array);
    out[std::string(name) + "_count"] = count;
}

void add_general(json& out, const zarn_result& r) {
    out["audio_filename"] = span_to_json(r.audio_filename);
    out["audio_lead_in"] = r.audio_lead_in;
    out["preview_time"] = r.preview_time;
    out["countdown"] = r.countdown;
    out["sample_set"] = r.sample_set;
    out["sample_volume"] = r.sample_volume;
    out["stack_leniency"] = single_to_json(r.stack_leniency);
    out["mode"] = r.mode;
    out["letterbox_in_breaks"] = r.letterbox_in_breaks != 0;
    out["widescreen_storyboard"] = r.widescreen_storyboard != 0;
    out["epilepsy_warning"] = r.epilepsy_warning != 0;
    out["special_style"] = r.special_style != 0;
    out["use_skin_sprites"] = r.use_skin_sprites != 0;
    out["samples_match_playback_rate"] = r.samples_match_playback_rate != 0;
    out["countdown_offset"] = r.countdown_offset;
    out["overlay_position"] = span_to_json(r.overlay_position);
    out["skin_preference"] = span_to_json(r.skin_preference);
}

void add_editor(json& out, const zarn_result& r) {
    out["bookmarks"] = span_to_json(r.bookmarks);
    out["distance_spacing"] = double_to_json(r.distance_spacing);
    out["beat_divisor"] = r.beat_divisor;
    out["grid_size"] = r.grid_size;
    out["timeline_zoom"] = double_to_json(r.timeline_zoom);
}

void add_metadata(json& out, const zarn_result& r) {
    out["title"] = span_to_json(r.title);
    out["title_unicode"] = span_to_json(r.title_unicode);
    out["artist"] = span_to_json(r.artist);
    out["artist_unicode"] = span_to_json(r.artist_unicode);
    out["creator"] = span_to_json(r.creator);
    out["version"] = span_to_json(r.version);
    out["source"] = span_to_json(r.source);
    out["tags"] = span_to_json(r.tags);
    out["beatmap_id"] = r.beatmap_id;
    out["beatmap_set_id"] = r.beatmap_set_id;
}

void add_difficulty(json& out, const zarn_result& r) {
    out["hp_drain_rate"] = single_to_json(r.hp_drain_rate);
    out["circle_size"] = single_to_json(r.circle_size);
    out["overall_difficulty"] = single_to_json(r.overall_difficulty);
    out["approach_rate"] = single_to_json(r.approach_rate);
    out["slider_multiplier"] = double_to_json(r.slider_multiplier);
    out["slider_tick_rate"] = double_to_json(r.slider_tick_rate);
}

void add_arrays(json& out, const zarn_result& r, bool with_elements) {
    out["background_file"] = span_to_json(r.background_file);
    out["video_file"] = span_to_json(r.video_file);
    add_array(out, "breaks", r.breaks, r.breaks_count, break_to_json, with_elements);
    add_array(out, "combo_colours", r.combo_colours, r.combo_colours_count, colour_to_json, with_elements);
    add_array(out, "timing_points", r.timing_points, r.timing_points_count, timing_point_to_json, with_elements);
    add_array(out, "hit_objects", r.hit_objects, r.hit_objects_count, hit_object_to_json, with_elements);
    add_array(out, "sliders", r.sliders, r.sliders_count, slider_to_json, with_elements);
    add_array(out, "curve_segments", r.curve_segments, r.curve_segments_count, curve_segment_to_json, with_elements);
    add_array(out, "curve_points", r.curve_points, r.curve_points_count, curve_point_to_json, with_elements);
    add_array(out, "velocity_presets", r.velocity_presets, r.velocity_presets_count, double_to_json, with_elements);
}

void add_counters(json& out, const zarn_result& r) {
    out["fast_hit_objects"] = r.fast_hit_objects;
    out["slow_hit_objects"] = r.slow_hit_objects;
    out["dropped_records"] = r.dropped_records;
    out["ignored_event_lines"] = r.ignored_event_lines;
}

}  // namespace

json span_to_json(const zarn_span& span) {
    if (span.data == nullptr) return nullptr;  // never set: the text has no such value
    return std::string(span.data, static_cast<size_t>(span.length));
}

json double_to_json(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

json float_to_json(float value) {
    if (!std::isfinite(value)) return double_to_json(value);
    // The shortest decimal of the float, read back as the nearest double,
    // prints as those same digits (0.1f shows as 0.1, not 0.10000000149...).
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
    *end = '\0';
    return std::strtod(digits, nullptr);
}

json single_to_json(double value) {
    const float single = static_cast<float>(value);
    return static_cast<double>(single) == value ? float_to_json(single) : double_to_json(value);
}

json kind_to_json(int32_t type) {
    // The first kind bit that is set decides, as in the engine.
    if (type & 1) return "circle";
    if (type & 2) return "slider";
    if (type & 8) return "spinner";
    if (type & 128) return "hold";
    return nullptr;
}

json colour_to_json(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour));
    return text;
}

json break_to_json(const zarn_break& b) {
    return json{{"start_time", double_to_json(b.start_time)}, {"end_time", double_to_json(b.end_time)}};
}

json timing_point_to_json(const zarn_timing_point& p) {
    return json{
        {"time", double_to_json(p.time)},
        {"beat_length", double_to_json(p.beat_length)},
        {"meter", p.meter},
        {"sample_set", p.sample_set},
        {"sample_index", p.sample_index},
        {"volume", p.volume},
        {"uninherited", p.uninherited != 0},
        {"effects", p.effects},
    };
}

json hit_object_to_json(const zarn_hit_object& h) {
    return json{
        {"x", float_to_json(h.x)},
        {"y", float_to_json(h.y)},
        {"kind", kind_to_json(h.type)},
        {"type", h.type},
        {"hit_sound", h.hit_sound},
        {"time", double_to_json(h.time)},
        {"end_time", double_to_json(h.end_time)},
        {"slider_index", h.slider_index},
        {"new_combo", h.new_combo != 0},
        {"combo_skip", h.combo_skip},
        {"hit_sample", span_to_json(h.hit_sample)},
    };
}

json slider_to_json(const zarn_slider& s) {
    return json{
        {"first_point", s.first_point},
        {"point_count", s.point_count},
        {"first_segment", s.first_segment},
        {"segment_count", s.segment_count},
        {"slides", s.slides},
        {"curve_type", letter_to_json(s.curve_type)},
        {"length", double_to_json(s.length)},
        {"edge_sounds", span_to_json(s.edge_sounds)},
        {"edge_sets", span_to_json(s.edge_sets)},
    };
}

json curve_segment_to_json(const zarn_curve_segment& s) {
    return json{
        {"curve_type", letter_to_json(s.curve_type)},
        {"degree", s.degree},
        {"has_degree", s.has_degree != 0},
        {"first_point", s.first_point},
        {"point_count", s.point_count},
    };
}

json curve_point_to_json(const zarn_curve_point& p) {
    return json{{"x", float_to_json(p.x)}, {"y", float_to_json(p.y)}};
}

json result_to_json(const zarn_result& result, bool with_elements) {
    json out = json::object();
    out["format_version"] = result.format_version;
    add_general(out, result);
    add_editor(out, result);
    add_metadata(out, result);
    add_difficulty(out, result);
    add_arrays(out, result, with_elements);
    add_counters(out, result);
    return out;
}

json result_to_json(const zarn_result& result) { return result_to_json(result, true); }

namespace {

// Writes `text` with every line after the first indented by `pad`; JSON text
// holds no raw line breaks inside strings, so each one starts a line.
void write_indented(std::FILE* out, const std::string& text, const std::string& pad) {
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::fwrite(text.data() + start, 1, end + 1 - start, out);
        std::fwrite(pad.data(), 1, pad.size(), out);
    }
    std::fwrite(text.data() + start, 1, text.size() - start, out);
}

struct layout {
    int indent;
    std::string line_break, level1, level2;
};

template <typename T, typename Convert>
void write_records(std::FILE* out, const layout& l, const T* elements, uint64_t count, Convert convert) {
    if (count == 0) {
        std::fputs("[]", out);
        return;
    }
    std::fputc('[', out);
    for (uint64_t i = 0; i < count; ++i) {
        if (i != 0) std::fputc(',', out);
        std::fputs(l.line_break.c_str(), out);
        std::fputs(l.level2.c_str(), out);
        write_indented(out, to_text(convert(elements[i]), l.indent), l.level2);
    }
    std::fputs(l.line_break.c_str(), out);
    std::fputs(l.level1.c_str(), out);
    std::fputc(']', out);
}

// Writes the elements of the caller array named `key`; false for any other key.
bool write_array(std::FILE* out, const layout& l, const std::string& key, const zarn_result& r,
                 const zarn_derived* derived) {
    if (key == "hit_objects" && derived != nullptr) {
        uint64_t index = 0;
        return write_records(out, l, r.hit_objects, r.hit_objects_count, [&](const zarn_hit_object& o) {
            json record = hit_object_to_json(o);
            record["derived"] = derived_object_to_json(*derived, index++);
            return record;
        }), true;
    }
    if (key == "breaks") return write_records(out, l, r.breaks, r.breaks_count, break_to_json), true;
    if (key == "combo_colours") return write_records(out, l, r.combo_colours, r.combo_colours_count, colour_to_json), true;
    if (key == "timing_points")
        return write_records(out, l, r.timing_points, r.timing_points_count, timing_point_to_json), true;
    if (key == "hit_objects") return write_records(out, l, r.hit_objects, r.hit_objects_count, hit_object_to_json), true;
    if (key == "sliders") return write_records(out, l, r.sliders, r.sliders_count, slider_to_json), true;
    if (key == "curve_segments")
        return write_records(out, l, r.curve_segments, r.curve_segments_count, curve_segment_to_json), true;
    if (key == "curve_points")
        return write_records(out, l, r.curve_points, r.curve_points_count, curve_point_to_json), true;
    if (key == "velocity_presets")
        return write_records(out, l, r.velocity_presets, r.velocity_presets_count, double_to_json), true;
    return false;
}

}  // namespace

// The text of to_text(result_to_json(result), indent), written one record at
// a time: a map with a million hit objects never exists as one JSON tree.
void write_result_json(std::FILE* out, const zarn_result& result, int indent) {
    write_result_json(out, result, nullptr, indent);
}

void write_result_json(std::FILE* out, const zarn_result& result, const zarn_derived* derived, int indent) {
    json skeleton = result_to_json(result, false);
    if (derived != nullptr) skeleton["derived"] = derived_map_to_json(*derived);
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
        if (!value.is_array() || value.size() != 0 || !write_array(out, l, key, result, derived)) {
            write_indented(out, to_text(value, indent), l.level1);
        }
    }
    std::fputs(l.line_break.c_str(), out);
    std::fputc('}', out);
}

json derived_object_to_json(const zarn_derived& derived, uint64_t object) {
    if (object >= derived.objects_count) return nullptr;
    const zarn_derived_object& d = derived.objects[object];
    static const char* const kinds[] = {nullptr, "circle", "slider", "spinner", "hold"};
    json out{
        {"kind", d.kind >= 1 && d.kind <= 4 ? json(kinds[d.kind]) : json(nullptr)},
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
    if (d.kind != 2) return out;
    out["length"] = double_to_json(d.length);
    out["span_duration"] = double_to_json(d.span_duration);
    json path = json::array();
    for (uint64_t i = 0; i < d.path_point_count && d.first_path_point + i < derived.path_points_count; ++i) {
        const zarn_path_point& p = derived.path_points[d.first_path_point + i];
        path.push_back(json::array({float_to_json(p.x), float_to_json(p.y), double_to_json(p.distance)}));
    }
    out["path"] = std::move(path);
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
    const zarn_map_summary& s = derived.summary;
    json timing = json::array();
    for (uint64_t i = 0; i < derived.timing_states_count; ++i) {
        const zarn_timing_state& t = derived.timing_states[i];
        timing.push_back(json{{"time", double_to_json(t.time)},
                              {"beat_length", double_to_json(t.beat_length)},
                              {"velocity", double_to_json(t.velocity)},
                              {"timing_point", t.timing_point}});
    }
    return json{
        {"first_time", double_to_json(s.first_time)},
        {"last_time", double_to_json(s.last_time)},
        {"drain_time", double_to_json(s.drain_time)},
        {"bpm_min", double_to_json(s.bpm_min)},
        {"bpm_max", double_to_json(s.bpm_max)},
        {"bpm_main", double_to_json(s.bpm_main)},
        {"max_combo", s.max_combo},
        {"circles", s.circles},
        {"sliders", s.sliders},
        {"spinners", s.spinners},
        {"holds", s.holds},
        {"underived", s.underived},
        {"timing", std::move(timing)},
    };
}

std::string to_text(const json& value, int indent) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace zarn_tool
