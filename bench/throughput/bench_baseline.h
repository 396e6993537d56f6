// The two yardsticks the engine is measured against: a line scan that only
// finds line ends (the floor), and the parser anyone would write by hand,
// which splits lines and fields and converts every number with strtod and
// strtol into plain structs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn_tool {

// Number of LF bytes, found with memchr; reads every byte and parses nothing.
size_t memchr_line_scan(const char* text, size_t length);

struct plain_hit_object {
    double x, y, time, end_time;
    long type, hit_sound;
    long slider;  // index in plain_beatmap::sliders, or -1
    std::string_view hit_sample;
};

struct plain_point {
    double x, y;
};

struct plain_slider {
    char curve_type;
    size_t first_point, point_count;
    long slides;
    double length;
    std::string_view edge_sounds, edge_sets;
};

struct plain_timing_point {
    double time, beat_length;
    long meter, sample_set, sample_index, volume, uninherited, effects;
};

struct plain_break {
    double start, end;
};

// The key/value settings, with the defaults a hand-written parser starts from.
struct plain_settings {
    long format_version = 0;
    // [General]
    std::string_view audio_filename, sample_set, countdown, overlay_position, skin_preference;
    long audio_lead_in = 0, preview_time = -1, sample_volume = 100, mode = 0, countdown_offset = 0;
    long letterbox_in_breaks = 0, widescreen_storyboard = 0, epilepsy_warning = 0, special_style = 0;
    long use_skin_sprites = 0, samples_match_playback_rate = 0;
    double stack_leniency = 0.7;
    // [Editor]
    std::string_view bookmarks;
    double distance_spacing = 1, timeline_zoom = 1;
    long beat_divisor = 4, grid_size = 4;
    // [Metadata]
    std::string_view title, title_unicode, artist, artist_unicode, creator, version, source, tags;
    long beatmap_id = 0, beatmap_set_id = 0;
    // [Difficulty]
    double hp_drain_rate = 5, circle_size = 5, overall_difficulty = 5, approach_rate = -1;
    double slider_multiplier = 1.4, slider_tick_rate = 1;
    // [Events]
    std::string_view background_file, video_file;
    size_t storyboard_lines = 0;
};

// Everything the engine produces, in the shape a hand-written parser keeps
// it. The vectors are cleared, not freed, between texts.
struct plain_beatmap {
    plain_settings settings;
    std::vector<double> velocity_presets;
    std::vector<plain_break> breaks;
    std::vector<plain_timing_point> timing_points;
    std::vector<uint32_t> combo_colours;
    std::vector<plain_hit_object> hit_objects;
    std::vector<plain_slider> sliders;
    std::vector<plain_point> curve_points;

    void clear();
};

// Parses one text into `out` (cleared first). The text may hold anything.
void plain_parse(const char* text, size_t length, plain_beatmap& out);

}  // namespace zarn_tool
