/*
 * zarn: a beatmap parsing engine.
 *
 * The library exports one function, zarn_engine_v2, which returns a constant
 * API record. A host fills a zarn_result with the values it wants to keep for
 * absent settings, the starting counters and, for every caller array, the
 * storage pointer and the capacity (in elements) in the count word; then it
 * calls api->parse once per document. On return every count word holds the
 * number of elements written. Spans point into the caller's text and live as
 * long as that buffer does.
 *
 * What every field means (units, ranges, codes and bits, with examples):
 * docs/fields.md.
 *
 * The records below are a binary interface: field order and widths are fixed.
 */
#ifndef ZARN_H
#define ZARN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZARN_API_VERSION 2u

/* Option bits of zarn_options.flags: bit n requests section n. */
#define ZARN_PARSE_GENERAL 0x2u
#define ZARN_PARSE_EDITOR 0x4u /* also turns on the default velocity presets */
#define ZARN_PARSE_METADATA 0x8u
#define ZARN_PARSE_DIFFICULTY 0x10u
#define ZARN_PARSE_EVENTS 0x20u
#define ZARN_PARSE_TIMING_POINTS 0x40u
#define ZARN_PARSE_COLOURS 0x80u
#define ZARN_PARSE_HIT_OBJECTS 0x100u
/* Once every requested section was met, an unknown header no longer ends the scan. */
#define ZARN_PARSE_PAST_UNRECOGNISED 0x200u
#define ZARN_PARSE_ALL_SECTIONS 0x1feu

/* A text value: length first, then a pointer into the caller's text.
 * Never owns memory, never NUL-terminated. */
typedef struct zarn_span {
    uint64_t length;
    const char *data;
} zarn_span;

typedef struct zarn_options {
    uint32_t flags;
    uint32_t reserved[2]; /* ignored by the engine */
} zarn_options;

typedef struct zarn_break {
    double start_time;
    double end_time;
} zarn_break;

typedef struct zarn_timing_point {
    double time;
    double beat_length;
    int32_t meter;
    int32_t sample_set;
    int32_t sample_index;
    int32_t volume;
    uint8_t uninherited;
    uint8_t padding_[3]; /* content unspecified */
    int32_t effects;
} zarn_timing_point;

typedef struct zarn_hit_object {
    float x;
    float y;
    int32_t type;
    int32_t hit_sound;
    double time;
    double end_time;
    int32_t slider_index;
    uint8_t new_combo;
    uint8_t combo_skip;
    uint8_t padding_[2]; /* content unspecified */
    zarn_span hit_sample;
} zarn_hit_object;

typedef struct zarn_slider {
    int32_t first_point;
    int32_t point_count;
    int32_t first_segment;
    int32_t segment_count;
    int32_t slides;
    uint8_t curve_type;
    uint8_t padding_[3]; /* content unspecified */
    double length;
    zarn_span edge_sounds;
    zarn_span edge_sets;
} zarn_slider;

typedef struct zarn_curve_segment {
    uint8_t curve_type;
    uint8_t padding0_[3]; /* content unspecified */
    uint32_t degree;
    uint8_t has_degree;
    uint8_t padding1_[3]; /* content unspecified */
    int32_t first_point;
    int32_t point_count;
} zarn_curve_segment;

typedef struct zarn_curve_point {
    float x;
    float y;
} zarn_curve_point;

typedef struct zarn_result {
    int32_t format_version;
    zarn_span audio_filename;
    int32_t audio_lead_in;
    int32_t preview_time;
    int32_t countdown;
    int32_t sample_set;
    int32_t sample_volume;
    double stack_leniency;
    int32_t mode;
    uint8_t letterbox_in_breaks;
    uint8_t widescreen_storyboard;
    uint8_t epilepsy_warning;
    uint8_t special_style;
    uint8_t use_skin_sprites;
    uint8_t samples_match_playback_rate;
    int32_t countdown_offset;
    zarn_span overlay_position;
    zarn_span skin_preference;
    zarn_span bookmarks;
    double distance_spacing;
    int32_t beat_divisor;
    int32_t grid_size;
    double timeline_zoom;
    zarn_span title;
    zarn_span title_unicode;
    zarn_span artist;
    zarn_span artist_unicode;
    zarn_span creator;
    zarn_span version;
    zarn_span source;
    zarn_span tags;
    int64_t beatmap_id;
    int64_t beatmap_set_id;
    double hp_drain_rate;
    double circle_size;
    double overall_difficulty;
    double approach_rate;
    double slider_multiplier;
    double slider_tick_rate;
    zarn_span background_file;
    zarn_span video_file;
    zarn_break *breaks;
    uint64_t breaks_count; /* capacity on entry, elements written on return */
    uint32_t *combo_colours; /* 0x00RRGGBB */
    uint64_t combo_colours_count;
    zarn_timing_point *timing_points;
    uint64_t timing_points_count;
    zarn_hit_object *hit_objects;
    uint64_t hit_objects_count;
    zarn_slider *sliders;
    uint64_t sliders_count;
    zarn_curve_segment *curve_segments;
    uint64_t curve_segments_count;
    zarn_curve_point *curve_points;
    uint64_t curve_points_count;
    double *velocity_presets;
    uint64_t velocity_presets_count;
    uint8_t reserved[48]; /* never read or written by the engine */
    uint32_t fast_hit_objects;
    uint32_t slow_hit_objects;
    uint32_t dropped_records;
    uint32_t ignored_event_lines;
} zarn_result;

typedef void (*zarn_parse_fn)(const char *text, uint64_t length, zarn_result *result,
                              zarn_options options);

typedef struct zarn_api {
    uint64_t version; /* 2 */
    zarn_parse_fn parse;
} zarn_api;

/* Returns the same constant record on every call. */
const zarn_api *zarn_engine_v2(void);

#ifdef __cplusplus
}
#endif

#endif /* ZARN_H */
