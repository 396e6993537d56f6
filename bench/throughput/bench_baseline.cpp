// A straightforward hand-written beatmap parser: memchr for line ends, field
// splitting on string views, strtod and strtol for every number. It is the
// yardstick, so it is written plainly rather than cleverly.
#include "bench_baseline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zarn_tool {

// Counts LF bytes rather than lines: "a\nb" gives 1 and an empty text 0; each memchr starts just
// past the previous match, and the loop ends when none is left.
size_t memchr_line_scan(const char* text, size_t length) {
    size_t lines = 0;
    const char* end = text + length;
    for (const char* p = text; p < end; ++lines) {
        const void* found = std::memchr(p, '\n', static_cast<size_t>(end - p));
        if (found == nullptr) break;
        p = static_cast<const char*>(found) + 1;
    }
    return lines;
}

// Restores the default settings and empties each vector while keeping its capacity.
void plain_beatmap::clear() {
    settings = plain_settings{};
    velocity_presets.clear();
    breaks.clear();
    timing_points.clear();
    combo_colours.clear();
    hit_objects.clear();
    sliders.clear();
    curve_points.clear();
}

namespace {

using field = std::string_view;

// Only spaces and tabs are trimmed; a trailing '\r' is removed earlier, by plain_parse.
field trim(field text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Quotes go only as a matching pair of at least two characters: "\"bg.jpg\"" gives bg.jpg, a lone
// quote stays.
field unquote(field text) {
    text = trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// strtod and strtol need a terminated string, so the field is copied first.
double to_double(field text) {
    // A field is cut to 63 characters before conversion; trailing text is ignored because the end
    // pointer is not asked for, and an empty field gives 0.0.
    char buffer[64];
    const size_t length = std::min(text.size(), sizeof buffer - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return std::strtod(buffer, nullptr);
}

// Cut to 31 characters; base 10, so "0x10" reads as 0.
long to_long(field text) {
    char buffer[32];
    const size_t length = std::min(text.size(), sizeof buffer - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return std::strtol(buffer, nullptr, 10);
}

// Splits at `separator` into at most `max` fields; the last keeps the rest.
size_t split(field line, char separator, field* fields, size_t max) {
    size_t count = 0;
    while (count + 1 < max) {
        const size_t at = line.find(separator);
        if (at == field::npos) break;
        fields[count++] = line.substr(0, at);
        line.remove_prefix(at + 1);
    }
    fields[count++] = line;
    return count;
}

enum class section { preamble, general, editor, metadata, difficulty, events, timing_points, colours, hit_objects, other };

// The trimmed line, brackets included, must match exactly; any other header gives section::other,
// whose lines are ignored until the next header.
section section_named(field name) {
    static constexpr struct {
        field name;
        section id;
    } sections[] = {
        {"[General]", section::general},       {"[Editor]", section::editor},
        {"[Metadata]", section::metadata},     {"[Difficulty]", section::difficulty},
        {"[Events]", section::events},         {"[TimingPoints]", section::timing_points},
        {"[Colours]", section::colours},       {"[HitObjects]", section::hit_objects},
    };
    for (const auto& entry : sections)
        if (entry.name == name) return entry.id;
    return section::other;
}

// Which settings field a key fills, one table per kind of value.
struct text_key {
    field key;
    // The member pointer lets a single loop per table assign whichever plain_settings field the
    // key names.
    field plain_settings::*target;
};
struct integer_key {
    field key;
    long plain_settings::*target;
};
struct real_key {
    field key;
    double plain_settings::*target;
};

// Keys are compared case-sensitively with the trimmed key; the stored values are views into the
// parsed text and live only as long as it does.
constexpr text_key text_keys[] = {
    {"AudioFilename", &plain_settings::audio_filename},   {"SampleSet", &plain_settings::sample_set},
    {"Countdown", &plain_settings::countdown},             {"OverlayPosition", &plain_settings::overlay_position},
    {"SkinPreference", &plain_settings::skin_preference}, {"Bookmarks", &plain_settings::bookmarks},
    {"Title", &plain_settings::title},                     {"TitleUnicode", &plain_settings::title_unicode},
    {"Artist", &plain_settings::artist},                   {"ArtistUnicode", &plain_settings::artist_unicode},
    {"Creator", &plain_settings::creator},                 {"Version", &plain_settings::version},
    {"Source", &plain_settings::source},                   {"Tags", &plain_settings::tags},
};
constexpr integer_key integer_keys[] = {
    {"AudioLeadIn", &plain_settings::audio_lead_in},
    {"PreviewTime", &plain_settings::preview_time},
    {"SampleVolume", &plain_settings::sample_volume},
    {"Mode", &plain_settings::mode},
    {"CountdownOffset", &plain_settings::countdown_offset},
    {"LetterboxInBreaks", &plain_settings::letterbox_in_breaks},
    {"WidescreenStoryboard", &plain_settings::widescreen_storyboard},
    {"EpilepsyWarning", &plain_settings::epilepsy_warning},
    {"SpecialStyle", &plain_settings::special_style},
    {"UseSkinSprites", &plain_settings::use_skin_sprites},
    {"SamplesMatchPlaybackRate", &plain_settings::samples_match_playback_rate},
    {"BeatDivisor", &plain_settings::beat_divisor},
    {"GridSize", &plain_settings::grid_size},
    {"BeatmapID", &plain_settings::beatmap_id},
    {"BeatmapSetID", &plain_settings::beatmap_set_id},
};
constexpr real_key real_keys[] = {
    {"StackLeniency", &plain_settings::stack_leniency},
    {"DistanceSpacing", &plain_settings::distance_spacing},
    {"TimelineZoom", &plain_settings::timeline_zoom},
    {"HPDrainRate", &plain_settings::hp_drain_rate},
    {"CircleSize", &plain_settings::circle_size},
    {"OverallDifficulty", &plain_settings::overall_difficulty},
    {"ApproachRate", &plain_settings::approach_rate},
    {"SliderMultiplier", &plain_settings::slider_multiplier},
    {"SliderTickRate", &plain_settings::slider_tick_rate},
};

// Tables are tried text, then integer, then real, first match wins; e.g. "CircleSize: 4.2" sets
// circle_size to 4.2, unknown keys are ignored, and all four settings sections share these tables.
void parse_setting(field line, plain_beatmap& out) {
    const size_t colon = line.find(':');
    if (colon == field::npos) return;
    const field key = trim(line.substr(0, colon));
    const field value = trim(line.substr(colon + 1));
    plain_settings& settings = out.settings;
    for (const text_key& entry : text_keys)
        if (entry.key == key) return void(settings.*entry.target = value);
    for (const integer_key& entry : integer_keys)
        if (entry.key == key) return void(settings.*entry.target = to_long(value));
    for (const real_key& entry : real_keys)
        if (entry.key == key) return void(settings.*entry.target = to_double(value));
    // Replaces any earlier list; "1,1.5,,2" gives 1, 1.5, 0, 2, and a trailing comma adds no
    // entry.
    if (key == "VelocityPresets") {
        out.velocity_presets.clear();
        for (field rest = value; !rest.empty();) {
            const size_t comma = rest.find(',');
            out.velocity_presets.push_back(to_double(rest.substr(0, comma)));
            rest = comma == field::npos ? field{} : rest.substr(comma + 1);
        }
    }
}

// parse_line never passes an empty line, so front() is valid; "0,0,\"bg.jpg\",0,0" splits into
// four fields, the last being "0,0", and sets the background to bg.jpg.
void parse_event(field line, plain_beatmap& out) {
    if (line.front() == ' ' || line.front() == '_') {
        ++out.settings.storyboard_lines;
        return;
    }
    field fields[4];
    const size_t count = split(line, ',', fields, 4);
    const field kind = fields[0];
    if (kind == "0" && count >= 3) {
        out.settings.background_file = unquote(fields[2]);
    } else if ((kind == "1" || kind == "Video") && count >= 3) {
        out.settings.video_file = unquote(fields[2]);
    } else if ((kind == "2" || kind == "Break") && count >= 3) {
        // E.g. "2,100,200" adds a break from 100 to 200.
        out.breaks.push_back({to_double(fields[1]), to_double(fields[2])});
    } else {
        ++out.settings.storyboard_lines;
    }
}

// Lines with fewer than two fields are dropped; missing later fields keep meter 4, sample set 0,
// index 0, volume 100, uninherited 1, effects 0, so "100,500,3" changes only the meter, and fields
// past the eighth are ignored.
void parse_timing_point(field line, plain_beatmap& out) {
    field fields[9];
    const size_t count = split(line, ',', fields, 9);
    if (count < 2) return;
    plain_timing_point point{to_double(fields[0]), to_double(fields[1]), 4, 0, 0, 100, 1, 0};
    long* const later[] = {&point.meter, &point.sample_set, &point.sample_index,
                           &point.volume, &point.uninherited, &point.effects};
    for (size_t i = 2; i < count && i < 8; ++i) *later[i - 2] = to_long(fields[i]);
    out.timing_points.push_back(point);
}

// Only keys starting with "Combo" count; "Combo1 : 255,128,0" packs each component, masked to a
// byte, as 0xFF8000, and fewer than three parts skip the line.
void parse_colour(field line, plain_beatmap& out) {
    const size_t colon = line.find(':');
    if (colon == field::npos) return;
    if (trim(line.substr(0, colon)).substr(0, 5) != "Combo") return;
    field parts[4];
    if (split(trim(line.substr(colon + 1)), ',', parts, 4) < 3) return;
    const auto component = [&](int i) { return static_cast<uint32_t>(to_long(parts[i])) & 0xff; };
    out.combo_colours.push_back(component(0) << 16 | component(1) << 8 | component(2));
}

// "B|x:y|x:y": the curve type, then the points; letters inside the list
// start new segments and are passed over here.
void parse_curve(field curve, plain_slider& slider, plain_beatmap& out) {
    // An empty curve gives type '\0' and no points; "B|1:2|C|3:4" adds (1,2) and (3,4), skipping
    // "C", and first_point indexes the shared curve_points vector.
    slider.curve_type = curve.empty() ? '\0' : curve.front();
    slider.first_point = out.curve_points.size();
    size_t bar = curve.find('|');
    while (bar != field::npos) {
        curve.remove_prefix(bar + 1);
        bar = curve.find('|');
        const field point = curve.substr(0, bar);
        const size_t colon = point.find(':');
        if (colon == field::npos) continue;
        out.curve_points.push_back({to_double(point.substr(0, colon)), to_double(point.substr(colon + 1))});
    }
    slider.point_count = out.curve_points.size() - slider.first_point;
}

// At most 12 fields, fewer than 5 drop the line; the type bits are tried as 2, then 8, then 128,
// so the slider bit wins when several are set, e.g. "256,192,1000,2,0,B|300:192,1,100" gives a
// slider with one point, one slide and length 100.
void parse_hit_object(field line, plain_beatmap& out) {
    field fields[12];
    const size_t count = split(line, ',', fields, 12);
    if (count < 5) return;
    plain_hit_object object{to_double(fields[0]), to_double(fields[1]), to_double(fields[2]), 0,
                            to_long(fields[3]),   to_long(fields[4]),   -1,                  {}};
    object.end_time = object.time;
    if ((object.type & 2) != 0 && count >= 7) {
        plain_slider slider{};
        parse_curve(fields[5], slider, out);
        slider.slides = to_long(fields[6]);
        if (count > 7) slider.length = to_double(fields[7]);
        if (count > 8) slider.edge_sounds = fields[8];
        if (count > 9) slider.edge_sets = fields[9];
        if (count > 10) object.hit_sample = fields[10];
        object.slider = static_cast<long>(out.sliders.size());
        out.sliders.push_back(slider);
    } else if ((object.type & 8) != 0 && count >= 6) {
        object.end_time = to_double(fields[5]);
        if (count > 6) object.hit_sample = fields[6];
    } else if ((object.type & 128) != 0 && count >= 6) {
        const size_t colon = fields[5].find(':');
        object.end_time = to_double(fields[5].substr(0, colon));
        if (colon != field::npos) object.hit_sample = fields[5].substr(colon + 1);
    } else if (count >= 6) {
        object.hit_sample = fields[5];
    }
    out.hit_objects.push_back(object);
}

// The header may sit anywhere in the line, e.g. "osu file format v14" gives 14 even with bytes
// before it.
void parse_preamble_line(field line, plain_beatmap& out) {
    constexpr field header = "osu file format v";
    const size_t at = line.find(header);
    if (at != field::npos) out.settings.format_version = to_long(line.substr(at + header.size()));
}

// Empty and "//" lines are skipped in every section; a "[" line whose trimmed form ends in "]"
// switches section, and lines before the first header go to the preamble.
void parse_line(field line, section& current, plain_beatmap& out) {
    if (line.empty() || line.substr(0, 2) == "//") return;
    if (line.front() == '[') {
        const field name = trim(line);
        if (name.back() == ']') {
            current = section_named(name);
            return;
        }
    }
    switch (current) {
        case section::preamble: parse_preamble_line(line, out); break;
        case section::general:
        case section::editor:
        case section::metadata:
        case section::difficulty: parse_setting(line, out); break;
        case section::events: parse_event(line, out); break;
        case section::timing_points: parse_timing_point(line, out); break;
        case section::colours: parse_colour(line, out); break;
        case section::hit_objects: parse_hit_object(line, out); break;
        case section::other: break;
    }
}

}  // namespace

// Splits on LF and drops one trailing CR, so LF and CRLF texts parse alike, and a last line
// without a newline is still parsed; the views stored in out point into text.
void plain_parse(const char* text, size_t length, plain_beatmap& out) {
    out.clear();
    section current = section::preamble;
    const char* end = text + length;
    for (const char* p = text; p < end;) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* line_end = newline != nullptr ? newline : end;
        field line(p, static_cast<size_t>(line_end - p));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parse_line(line, current, out);
        p = newline != nullptr ? newline + 1 : end;
    }
}

}  // namespace zarn_tool
