/* A C host of the engine: parses the beatmap named on the command line and
 * prints a few of its settings and counts.
 *
 *   cc -std=c99 -Iinclude host.c -Lbuild/native -lzarn_engine_neon
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zarn.h"

/* Caller storage: the engine fills at most the capacity of each array. */
static zarn_timing_point timing_points[1024];
static zarn_hit_object hit_objects[8192];
static zarn_slider sliders[4096];
static zarn_curve_point curve_points[32768];
static zarn_curve_segment curve_segments[4096];
static zarn_break breaks[256];
static uint32_t combo_colours[16];

static char *read_file(const char *path, size_t *length) {
    FILE *file = fopen(path, "rb");
    char *text = NULL;
    long size;
    if (file == NULL) return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0 &&
        (text = malloc((size_t)size + 1)) != NULL) {
        *length = fread(text, 1, (size_t)size, file);
    }
    fclose(file);
    return text;
}

static void print_span(const char *name, zarn_span span) {
    printf("%s: %.*s\n", name, (int)span.length, span.length ? span.data : "");
}

int main(int argc, char **argv) {
    const zarn_api *api = zarn_engine_v2();
    zarn_result result;
    zarn_options options = {ZARN_PARSE_ALL_SECTIONS, {0, 0}};
    size_t length = 0;
    char *text;

    if (argc != 2 || (text = read_file(argv[1], &length)) == NULL) {
        fprintf(stderr, "usage: host FILE (a readable beatmap)\n");
        return 1;
    }

    /* Values the text does not set stay as they are: here all zero. */
    memset(&result, 0, sizeof result);
    result.timing_points = timing_points;
    result.timing_points_count = sizeof timing_points / sizeof timing_points[0];
    result.hit_objects = hit_objects;
    result.hit_objects_count = sizeof hit_objects / sizeof hit_objects[0];
    result.sliders = sliders;
    result.sliders_count = sizeof sliders / sizeof sliders[0];
    result.curve_points = curve_points;
    result.curve_points_count = sizeof curve_points / sizeof curve_points[0];
    result.curve_segments = curve_segments;
    result.curve_segments_count = sizeof curve_segments / sizeof curve_segments[0];
    result.breaks = breaks;
    result.breaks_count = sizeof breaks / sizeof breaks[0];
    result.combo_colours = combo_colours;
    result.combo_colours_count = sizeof combo_colours / sizeof combo_colours[0];

    api->parse(text, length, &result, options);

    printf("format version: %d\n", (int)result.format_version);
    print_span("title", result.title);
    print_span("artist", result.artist);
    printf("hit objects: %lu (sliders: %lu)\n", (unsigned long)result.hit_objects_count,
           (unsigned long)result.sliders_count);
    printf("timing points: %lu, breaks: %lu, dropped: %u\n", (unsigned long)result.timing_points_count,
           (unsigned long)result.breaks_count, (unsigned)result.dropped_records);
    free(text);
    return 0;
}
