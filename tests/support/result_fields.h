// The fields of the result record and of its array elements, each list in
// the order of the record, as X-macros: F(c, field) is expanded once per
// field, with the caller's argument `c` passed through. The comparisons of
// the tests and of the fuzzers expand the same lists, so a field added to
// the header is added here once and checked by both.
#pragma once

// Every setting and span of `zarn_result` before the arrays; the counters
// are not listed.
#define ZARN_SETTINGS_FIELDS(F, c)                                                                         \
    F(c, format_version) F(c, audio_filename) F(c, audio_lead_in) F(c, preview_time) F(c, countdown)      \
    F(c, sample_set) F(c, sample_volume) F(c, stack_leniency) F(c, mode) F(c, letterbox_in_breaks)         \
    F(c, widescreen_storyboard) F(c, epilepsy_warning) F(c, special_style) F(c, use_skin_sprites)          \
    F(c, samples_match_playback_rate) F(c, countdown_offset) F(c, overlay_position) F(c, skin_preference) \
    F(c, bookmarks) F(c, distance_spacing) F(c, beat_divisor) F(c, grid_size) F(c, timeline_zoom)          \
    F(c, title) F(c, title_unicode) F(c, artist) F(c, artist_unicode) F(c, creator) F(c, version)          \
    F(c, source) F(c, tags) F(c, beatmap_id) F(c, beatmap_set_id) F(c, hp_drain_rate) F(c, circle_size)   \
    F(c, overall_difficulty) F(c, approach_rate) F(c, slider_multiplier) F(c, slider_tick_rate)           \
    F(c, background_file) F(c, video_file)

#define ZARN_BREAK_FIELDS(F, c) F(c, start_time) F(c, end_time)

#define ZARN_TIMING_POINT_FIELDS(F, c)                                                                   \
    F(c, time) F(c, beat_length) F(c, meter) F(c, sample_set) F(c, sample_index) F(c, volume)           \
    F(c, uninherited) F(c, effects)

#define ZARN_HIT_OBJECT_FIELDS(F, c)                                                                     \
    F(c, x) F(c, y) F(c, type) F(c, hit_sound) F(c, time) F(c, end_time) F(c, slider_index)             \
    F(c, new_combo) F(c, combo_skip) F(c, hit_sample)

#define ZARN_SLIDER_FIELDS(F, c)                                                                         \
    F(c, first_point) F(c, point_count) F(c, first_segment) F(c, segment_count) F(c, slides)            \
    F(c, curve_type) F(c, length) F(c, edge_sounds) F(c, edge_sets)

#define ZARN_CURVE_SEGMENT_FIELDS(F, c) \
    F(c, curve_type) F(c, degree) F(c, has_degree) F(c, first_point) F(c, point_count)

#define ZARN_CURVE_POINT_FIELDS(F, c) F(c, x) F(c, y)
