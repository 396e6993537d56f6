/*
 * zarn play: the map as played, derived from a parse result.
 *
 * The library libzarn_play.so exports one function, zarn_play_v1, which
 * returns a constant API record. A host parses a map with the engine
 * (zarn.h), asks `sizes` how large the derived arrays must be, gives every
 * array of a zarn_derived its storage pointer and its capacity (in elements)
 * in the count word, and calls `derive`. On return every count word holds
 * the number of elements written. Nothing is allocated, nothing outside the
 * given arrays is read or written, and any zarn_result is accepted, also one
 * filled by hand with odd values.
 *
 * What every value means, with worked examples: docs/derived.md.
 *
 * The records below are a binary interface: field order and widths are fixed.
 */
#ifndef ZARN_PLAY_H
#define ZARN_PLAY_H

#include <stdint.h>

#include "zarn.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZARN_PLAY_API_VERSION 1u

/* No point of a flattened curve is farther than this from the polyline (px). */
#define ZARN_PLAY_TOLERANCE 0.1
/* The most straight pieces one curve piece is cut into. */
#define ZARN_PLAY_MAX_PIECES 16384
/* Coordinates and lengths beyond this (px) leave a slider underived. */
#define ZARN_PLAY_MAX_EXTENT 1048576.0

/* Kinds of a slider's nested events. */
#define ZARN_EVENT_TICK 1
#define ZARN_EVENT_REPEAT 2
#define ZARN_EVENT_TAIL 3

/* The timing in force from one timing point on, in time order. */
typedef struct zarn_timing_state {
    double time;
    double beat_length; /* in force from `time` on; NaN when the map has none */
    double velocity; /* velocity multiplier from `time` on */
    int32_t timing_point; /* index of the point in timing_points */
    uint32_t padding_; /* content unspecified */
} zarn_timing_state;

/* One hit object as played, at the index of its zarn_hit_object. */
typedef struct zarn_derived_object {
    double beat_length;
    double bpm;
    double velocity;
    double end_time;
    double duration;
    double length; /* sliders: the length the slider travels per slide (px), else 0 */
    double span_duration; /* sliders: the time of one slide (ms), else 0 */
    uint64_t first_path_point; /* index in path_points; the points written before, also when it has none */
    uint64_t path_point_count;
    uint64_t first_event; /* index in events, likewise */
    uint64_t event_count;
    float end_x;
    float end_y;
    int32_t kind; /* ZARN_KIND_* of zarn_rules.h */
    int32_t combo;
    int32_t combo_number;
    int32_t colour_index; /* -1 when the map has no combo colours */
    uint8_t timing_derived; /* 0 when the timing of the object could not be derived */
    uint8_t padding_[7]; /* content unspecified */
} zarn_derived_object;

/* One point of a slider's path, head first. */
typedef struct zarn_path_point {
    float x;
    float y;
    double distance; /* along the path from the head (px) */
} zarn_path_point;

/* A tick, repeat or tail of a slider, in time order. */
typedef struct zarn_slider_event {
    double time;
    float x;
    float y;
    int32_t kind; /* ZARN_EVENT_* */
    int32_t span; /* the slide it belongs to, from 0 */
} zarn_slider_event;

/* The map as a whole. */
typedef struct zarn_map_summary {
    double first_time;
    double last_time;
    double drain_time;
    double bpm_min;
    double bpm_max;
    double bpm_main;
    uint64_t max_combo;
    uint64_t circles;
    uint64_t sliders;
    uint64_t spinners;
    uint64_t holds;
    uint64_t underived; /* objects whose timing could not be derived */
} zarn_map_summary;

/* The capacities `derive` needs for a result (see docs/derived.md). */
typedef struct zarn_play_sizes {
    uint64_t timing_states;
    uint64_t objects;
    uint64_t path_points;
    uint64_t events;
} zarn_play_sizes;

/* The caller's derived arrays: pointer, then capacity on entry and elements
 * written on return; and the summary, filled whole. */
typedef struct zarn_derived {
    zarn_timing_state *timing_states;
    uint64_t timing_states_count;
    zarn_derived_object *objects;
    uint64_t objects_count;
    zarn_path_point *path_points;
    uint64_t path_points_count;
    zarn_slider_event *events;
    uint64_t events_count;
    zarn_map_summary summary;
} zarn_derived;

/* A position on the playfield. */
typedef struct zarn_position {
    float x;
    float y;
} zarn_position;

/* The capacities for `result`. The timing states need one element per timing
 * point (result->timing_points_count): `sizes` builds them in
 * derived->timing_states, as `derive` will, and reads no other array of
 * `derived`. */
typedef void (*zarn_play_sizes_fn)(const zarn_result *result, zarn_derived *derived, zarn_play_sizes *sizes);
typedef void (*zarn_play_derive_fn)(const zarn_result *result, zarn_derived *derived);
/* Where object `object` is at `time` (for a slider, the ball); returns 0 and
 * leaves `position` untouched when the object or its path is not there. */
typedef int32_t (*zarn_play_position_fn)(const zarn_result *result, const zarn_derived *derived, uint64_t object,
                                         double time, zarn_position *position);

typedef struct zarn_play_api {
    uint64_t version; /* 1 */
    zarn_play_sizes_fn sizes;
    zarn_play_derive_fn derive;
    zarn_play_position_fn position_at;
} zarn_play_api;

/* Returns the same constant record on every call. */
const zarn_play_api *zarn_play_v1(void);

#ifdef __cplusplus
}
#endif

#endif /* ZARN_PLAY_H */
