/*
 * Turns the engine's findings into plain-word reasons. field_at cuts the offending field out of
 * the rest of a line, using the separators that fit each finding kind. finding_words phrases each
 * kind, quoting that field through shown, and for rejected key values it names what the key
 * accepts from key_rules. Long values are shortened so a reason stays one line.
 */
#include "lint_words.h"

#include <string_view>

namespace zarn_tool {

namespace {

using namespace std::string_view_literals;

// A value as a reason quotes it: whole when short, else its start and its
// length, so that a reason stays a line however long the value.
std::string shown(std::string_view field) {
    // Example: a 100-byte value becomes its first 64 bytes, then "... (100 bytes)".
    constexpr size_t most = 64;
    if (field.size() <= most) return std::string(field);
    return std::string(field.substr(0, most)) + "... (" + std::to_string(field.size()) + " bytes)";
}

// Spaces and tabs are cut from both ends; a value made only of them gives an empty view.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The field at `index` (from 0) of a comma-separated line.
std::string_view nth_field(std::string_view line, size_t index) {
    // Each step drops one field and its comma: nth_field("256,192,1000,4,0", 3) gives "4", and an
    // index past the last field gives an empty view.
    for (; index > 0; --index) {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) return {};
        line.remove_prefix(comma + 1);
    }
    return line.substr(0, line.find(','));
}

// One row of key_rules: a key name as written before ':' and the words for what it accepts.
struct key_rule {
    std::string_view key;
    std::string_view rule;
};

// Rule phrases shared by several keys in key_rules and by finding_words.
constexpr std::string_view whole_number = "a whole number from -2147483647 to 2147483647";
constexpr std::string_view single_number = "a number from -2147483648 to 2147483648 followed only by spaces";
constexpr std::string_view double_number = "a finite number from -2147483647 to 2147483647 followed only by spaces";

// What each key accepts, for the words of a rejected value.
constexpr key_rule key_rules[] = {
    {"AudioLeadIn", whole_number},       {"PreviewTime", whole_number},
    {"SampleVolume", whole_number},      {"CountdownOffset", whole_number},
    {"LetterboxInBreaks", whole_number}, {"WidescreenStoryboard", whole_number},
    {"EpilepsyWarning", whole_number},   {"SpecialStyle", whole_number},
    {"SamplesMatchPlaybackRate", whole_number},
    {"BeatDivisor", whole_number},       {"GridSize", whole_number},
    {"BeatmapID", whole_number},         {"BeatmapSetID", whole_number},
    {"Mode", "0, 1, 2 or 3"},
    {"Countdown", "a whole number, or None, Normal, HalfSpeed, DoubleSpeed joined by commas"},
    {"SampleSet", "None, Normal, Soft, Drum or a number 0 to 3"},
    {"HPDrainRate", single_number},      {"OverallDifficulty", single_number},
    {"ApproachRate", single_number},     {"CircleSize", single_number},
    {"StackLeniency", single_number},
    {"DistanceSpacing", double_number},  {"TimelineZoom", double_number},
    {"SliderMultiplier", double_number}, {"SliderTickRate", double_number},
};

std::string rejected_value(std::string_view field, std::string_view line) {
    // The key is the trimmed text before the first ':'; in a line without ':' the whole trimmed
    // line is the key.
    const std::string_view key = trimmed(line.substr(0, line.find(':')));
    for (const key_rule& entry : key_rules) {
        // Linear search; a key not in the table still gets a reason, only without its rule.
        if (entry.key == key)
            return shown(key) + " '" + shown(field) + "' is not " + std::string(entry.rule);
    }
    return shown(key) + " '" + shown(field) + "' is not accepted";
}

std::string quoted(std::string_view what, std::string_view field, std::string_view rule) {
    // An empty field reads as missing, since there is nothing to quote: quoted("meter", "", rule)
    // gives "meter is missing or empty: " followed by the rule.
    if (field.empty()) return std::string(what) + " is missing or empty: " + std::string(rule);
    return std::string(what) + " '" + shown(field) + "' is not " + std::string(rule);
}

}  // namespace

std::string_view field_at(zarn_finding finding, std::string_view rest) {
    // By default a field ends at the next comma.
    std::string_view stops = ","sv;
    // Key values and colours may hold commas of their own (a Countdown list, r,g,b), so these
    // findings take the whole rest of the line.
    if (finding == zarn_finding::key_value_rejected || finding == zarn_finding::velocity_presets_full ||
        finding == zarn_finding::colour_malformed)
        stops = ""sv;
    // Slider path fields also end at '|', which separates points: for the rest "3:4|5:6,1" a point
    // finding quotes "3:4".
    if (finding == zarn_finding::slider_point_x || finding == zarn_finding::slider_point_y ||
        finding == zarn_finding::slider_curve_type || finding == zarn_finding::slider_degree ||
        finding == zarn_finding::slider_segment_letter)
        stops = ",|"sv;
    if (finding == zarn_finding::hold_end_time) stops = ",:"sv;  // the end time leads the hit sample
    size_t end = rest.size();
    // find returns npos for an absent stop, which min leaves out, so when no stop is present the
    // field is the whole rest.
    for (char stop : stops) end = std::min(end, rest.find(stop));
    return rest.substr(0, end);
}

std::string finding_words(zarn_finding finding, std::string_view field, std::string_view line) {
    using f = zarn_finding;
    // Each enumerator has a case that returns its words; the reasons that quote `field` expect it
    // from field_at for the same finding.
    switch (finding) {
        case f::none: return "no finding";
        case f::key_value_rejected: return rejected_value(field, line);
        case f::array_full: return "array full: record not stored";
        case f::velocity_presets_full: return "array full: velocity presets not stored";
        case f::colour_without_colon: return "colour line has no ':'";
        case f::colour_without_value: return "colour line has no value after ':'";
        case f::colour_malformed:
            return "colour '" + shown(field) + "' is not three numbers from 0 to 255 separated by commas";
        case f::break_malformed: return "break is not 'start,end' with two times from -2147483647 to 2147483647";
        case f::timing_time: return quoted("time", field, "a number from -2147483647 to 2147483647");
        case f::timing_no_beat_length: return "timing point has no ',' and beat length after its time";
        case f::timing_beat_length:
            return quoted("beat length", field, "a number from -2147483647 to 2147483647 or nan");
        case f::timing_empty_field: return "timing point has an empty field";
        case f::timing_meter: return quoted("meter", field, "a whole number of at least 1");
        case f::timing_whole_number: return quoted("field", field, whole_number);
        case f::timing_nan_uninherited: return "an uninherited timing point needs a beat length, not nan";
        case f::timing_sample_set: return "sample set is not 0, 1, 2 or 3";
        case f::hit_x: return quoted("x", field, "a number from -131072 to 131072 followed by ','");
        case f::hit_y: return quoted("y", field, "a number from -131072 to 131072 followed by ','");
        case f::hit_time: return quoted("time", field, "a number from -2147483647 to 2147483647 followed by ','");
        case f::hit_type: return quoted("type", field, "a whole number followed by ','");
        case f::hit_sound: return quoted("hit sound", field, "a whole number");
        case f::hit_no_kind:
            // The type is the fourth field, read again from the line: "256,192,1000,4,0" has type
            // 4, which sets none of the bits 1, 2, 8 or 128.
            return "hit object has no kind bit: type " + shown(trimmed(nth_field(line, 3))) +
                   " sets none of 1 circle, 2 slider, 8 spinner, 128 hold note";
        case f::hit_sample: return quoted("hit sample", field, "colon-separated whole numbers (0:0:0:0:)");
        case f::hit_missing_params: return "hit object has no parameters for its kind after the hit sound";
        case f::spinner_end_time: return quoted("spinner end time", field, "a number from -2147483647 to 2147483647");
        case f::hold_end_time: return quoted("hold note end time", field, "a number from -2147483647 to 2147483647");
        case f::slider_curve_type: return quoted("curve type", field, "B, C, L or P");
        case f::slider_degree: return quoted("Bezier degree", field, "a whole number of at least 1");
        case f::slider_point_x: return "slider point '" + shown(field) + "' has no x from -131072 to 131072";
        case f::slider_point_y: return "slider point '" + shown(field) + "' without y (x:y, each from -131072 to 131072)";
        case f::slider_segment_letter: return "a curve type inside the path needs format version 128 or newer";
        case f::slider_path_end: return "slider path does not end with ',' and the slides";
        case f::slider_slides: return quoted("slides", field, "a whole number up to 9000");
        case f::slider_length: return quoted("length", field, "a number from -131072 to 131072");
        case f::slider_edge_sets: return quoted("edge sets", field, "'|'-separated normal:addition sets");
        case f::slider_hit_sample: return quoted("hit sample", field, "two colon-separated whole numbers and more");
        case f::curve_segments_full: return "array full: curve segment not stored, slider rejected";
        case f::line_rejected: return "line rejected";
        case f::unknown_key: return "unknown key, passed over";
        case f::event_not_decoded: return "event line not decoded (storyboard or unknown kind), passed over";
        case f::colour_key_ignored: return "colour key is not Combo1 to Combo8, passed over";
    }
    // Reached only for a value outside the named enumerators.
    return "unknown finding";
}

}  // namespace zarn_tool
