/*
 * A C host that loads the engine at run time.
 *
 *   zarn_dlopen_host FILE [LIBRARY]
 *
 * It opens the library with dlopen (LIBRARY, or the installed name
 * libzarn_engine_neon.so.2 found on the usual library path), takes the API
 * record from zarn_engine_v2, sizes every caller array from the text so that
 * nothing can be left out, parses FILE and prints a summary.
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zarn.h>
#include <zarn_rules.h>

/* ------------------------------------------------------------ the text */

/* Reads a whole file. The engine needs no terminating NUL, so the buffer
 * holds exactly the file's bytes. */
static char *read_file(const char *path, uint64_t *length) {
    FILE *file = fopen(path, "rb");
    if (file == NULL) return NULL;
    size_t used = 0, room = 65536;
    char *text = malloc(room);
    while (text != NULL) {
        used += fread(text + used, 1, room - used, file);
        if (used < room) break; /* end of file, or an error */
        room *= 2;
        char *bigger = realloc(text, room);
        if (bigger == NULL) free(text);
        text = bigger;
    }
    if (text != NULL && ferror(file)) {
        free(text);
        text = NULL;
    }
    fclose(file);
    *length = used;
    return text;
}

/* ------------------------------------------------------------ array sizes */

/* Capacities that no text of this length can exceed, by the rule of
 * zarn_rules.h; no pass over the text is needed. */
typedef struct array_sizes {
    uint64_t hit_objects, curve_points, curve_segments, timing_points, breaks, velocity_presets;
} array_sizes;

static array_sizes sizes_for(uint64_t length) {
    array_sizes sizes;
    sizes.hit_objects = zarn_array_capacity(ZARN_ARRAY_HIT_OBJECTS, length, ZARN_LINES_UNCOUNTED);
    sizes.curve_points = zarn_array_capacity(ZARN_ARRAY_CURVE_POINTS, length, ZARN_LINES_UNCOUNTED);
    sizes.curve_segments = zarn_array_capacity(ZARN_ARRAY_CURVE_SEGMENTS, length, ZARN_LINES_UNCOUNTED);
    sizes.timing_points = zarn_array_capacity(ZARN_ARRAY_TIMING_POINTS, length, ZARN_LINES_UNCOUNTED);
    sizes.breaks = zarn_array_capacity(ZARN_ARRAY_BREAKS, length, ZARN_LINES_UNCOUNTED);
    sizes.velocity_presets = zarn_array_capacity(ZARN_ARRAY_VELOCITY_PRESETS, length, ZARN_LINES_UNCOUNTED);
    return sizes;
}

/* Gives one caller array fresh storage and puts its capacity in the count
 * word. The storage is not cleared: the engine writes every element it
 * reports, and pages it never writes cost no memory. */
static void *caller_array(uint64_t capacity, size_t element_size, uint64_t *count_word) {
    void *storage = malloc(capacity * element_size);
    *count_word = storage != NULL ? capacity : 0;
    return storage;
}

static int prepare_arrays(zarn_result *r, array_sizes sizes) {
    r->breaks = caller_array(sizes.breaks, sizeof *r->breaks, &r->breaks_count);
    r->combo_colours = caller_array(sizes.breaks, sizeof *r->combo_colours, &r->combo_colours_count);
    r->timing_points = caller_array(sizes.timing_points, sizeof *r->timing_points, &r->timing_points_count);
    r->hit_objects = caller_array(sizes.hit_objects, sizeof *r->hit_objects, &r->hit_objects_count);
    r->sliders = caller_array(sizes.hit_objects, sizeof *r->sliders, &r->sliders_count);
    r->curve_segments =
        caller_array(sizes.curve_segments, sizeof *r->curve_segments, &r->curve_segments_count);
    r->curve_points = caller_array(sizes.curve_points, sizeof *r->curve_points, &r->curve_points_count);
    r->velocity_presets =
        caller_array(sizes.velocity_presets, sizeof *r->velocity_presets, &r->velocity_presets_count);
    return r->breaks && r->combo_colours && r->timing_points && r->hit_objects && r->sliders &&
           r->curve_segments && r->curve_points && r->velocity_presets;
}

static void free_arrays(zarn_result *result) {
    free(result->breaks);
    free(result->combo_colours);
    free(result->timing_points);
    free(result->hit_objects);
    free(result->sliders);
    free(result->curve_segments);
    free(result->curve_points);
    free(result->velocity_presets);
}

/* The engine never clears the record: what the text does not set keeps the
 * value stored here. These are the values a host wants for absent settings. */
static void prepare_defaults(zarn_result *result) {
    memset(result, 0, sizeof *result);
    result->format_version = 14;
    result->sample_volume = 100;
    result->stack_leniency = 0.7;
    result->beat_divisor = 4;
    result->beatmap_id = -1;
    result->beatmap_set_id = -1;
    result->hp_drain_rate = 5;
    result->circle_size = 5;
    result->overall_difficulty = 5;
    result->approach_rate = 5;
    result->slider_multiplier = 1.4;
    result->slider_tick_rate = 1;
}

/* ------------------------------------------------------------ the summary */

static void print_span(const char *label, zarn_span span) {
    /* A span is not NUL-terminated: print exactly its length. */
    printf("%-10s %.*s\n", label, (int)span.length, span.data != NULL ? span.data : "");
}

static void print_summary(const char *path, uint64_t length, const zarn_result *r) {
    uint64_t kinds[4] = {0, 0, 0, 0}; /* circles, sliders, spinners, hold notes */
    for (uint64_t i = 0; i < r->hit_objects_count; ++i) {
        const int kind = zarn_object_kind(r->hit_objects[i].type); /* never ZARN_KIND_NONE in the array */
        kinds[kind == ZARN_KIND_NONE ? 3 : kind - ZARN_KIND_CIRCLE] += 1;
    }
    printf("file       %s (%llu bytes)\n", path, (unsigned long long)length);
    printf("format     v%d, mode %d\n", r->format_version, r->mode);
    print_span("title", r->title);
    print_span("artist", r->artist);
    print_span("version", r->version);
    print_span("creator", r->creator);
    print_span("audio", r->audio_filename);
    print_span("background", r->background_file);
    printf("difficulty HP %.1f CS %.1f OD %.1f AR %.1f\n", r->hp_drain_rate, r->circle_size,
           r->overall_difficulty, r->approach_rate);
    printf("objects    %llu (%llu circles, %llu sliders, %llu spinners, %llu hold notes)\n",
           (unsigned long long)r->hit_objects_count, (unsigned long long)kinds[0],
           (unsigned long long)kinds[1], (unsigned long long)kinds[2], (unsigned long long)kinds[3]);
    if (r->hit_objects_count > 0) {
        const zarn_hit_object *last = &r->hit_objects[r->hit_objects_count - 1];
        double end = last->end_time > last->time ? last->end_time : last->time;
        printf("span       %.0f ms to %.0f ms\n", r->hit_objects[0].time, end);
    }
    printf("paths      %llu curve points, %llu curve segments\n",
           (unsigned long long)r->curve_points_count, (unsigned long long)r->curve_segments_count);
    printf("timing     %llu points, %llu breaks, %llu combo colours\n",
           (unsigned long long)r->timing_points_count, (unsigned long long)r->breaks_count,
           (unsigned long long)r->combo_colours_count);
    printf("counters   fast %u, slow %u, dropped %u, ignored events %u\n", r->fast_hit_objects,
           r->slow_hit_objects, r->dropped_records, r->ignored_event_lines);
}

/* ------------------------------------------------------------ main */

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s FILE [LIBRARY]\n", argv[0]);
        return 2;
    }
    const char *library_name = argc == 3 ? argv[2] : "libzarn_engine_neon.so.2";

    void *library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "cannot load the engine: %s\n", dlerror());
        return 2;
    }
    typedef const zarn_api *(*entry_fn)(void);
    entry_fn entry = (entry_fn)dlsym(library, "zarn_engine_v2");
    const zarn_api *api = entry != NULL ? entry() : NULL;
    if (api == NULL || api->version != ZARN_API_VERSION) {
        fprintf(stderr, "%s does not offer version %u of the engine API\n", library_name, ZARN_API_VERSION);
        dlclose(library);
        return 2;
    }

    uint64_t length = 0;
    char *text = read_file(argv[1], &length);
    if (text == NULL) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        dlclose(library);
        return 2;
    }

    zarn_result result;
    prepare_defaults(&result);
    int status = 2;
    if (prepare_arrays(&result, sizes_for(length))) {
        zarn_options options = {ZARN_PARSE_ALL_SECTIONS, {0, 0}};
        api->parse(text, length, &result, options);
        /* Spans point into text: print before it is freed. */
        print_summary(argv[1], length, &result);
        status = 0;
    } else {
        fprintf(stderr, "out of memory\n");
    }

    free_arrays(&result);
    free(text);
    dlclose(library);
    return status;
}
