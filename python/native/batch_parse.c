/* The parsing of a batch of texts for zarn.read_frames, in one call.

   Called file by file from Python, the engine costs a few microseconds of
   interpreter work per file (the result record, the array words, the counts
   read back), which on a collection of small maps is a fifth of the parse,
   and holds the interpreter's lock. Here a batch of texts is parsed in one
   call, their records written back to back into the caller's arrays; and
   right after its parse, while its records are where the result record
   names them, each text is derived (the map as played, zarn_play.h) and
   checked (zarn_checks.h) by the libraries whose entry points the caller
   hands down. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "frames.h"
#include "zarn_rules.h"

/* The pointer and count words of the caller arrays lie side by side in the
   result record from `breaks` on, 16 bytes an array; they are reached as
   bytes, whatever each array's element type. */
static unsigned char* array_words(zarn_result* result, uint64_t slot) {
    return (unsigned char*)&result->breaks + 16 * slot;
}

static void set_array(zarn_result* result, uint64_t slot, void* data, uint64_t capacity) {
    memcpy(array_words(result, slot), &data, sizeof data);
    memcpy(array_words(result, slot) + 8, &capacity, sizeof capacity);
}

static uint64_t written_count(zarn_result* result, uint64_t slot) {
    uint64_t count;
    memcpy(&count, array_words(result, slot) + 8, sizeof count);
    return count;
}

static int has_room(const struct zarn_frames_array* array, uint64_t elements) {
    return elements <= (array->size - array->used) / array->element_size;
}

static void* free_end(const struct zarn_frames_array* array) { return array->base + array->used; }

static uint64_t room(const struct zarn_frames_array* array) {
    return (array->size - array->used) / array->element_size;
}

/* Points the derived arrays at the free ends of the arenas, with the
   capacities given. */
static void aim(struct zarn_frames_after* after, zarn_derived* derived, uint64_t objects, uint64_t path_points,
                uint64_t events) {
    derived->objects = (zarn_derived_object*)free_end(&after->objects);
    derived->objects_count = objects;
    derived->path_points = (zarn_path_point*)free_end(&after->path_points);
    derived->path_points_count = path_points;
    derived->events = (zarn_slider_event*)free_end(&after->events);
    derived->events_count = events;
}

/* Derives the parsed text `file` into the free ends of the derived arrays;
   0 (and what is needed) when they lack room.

   The text is derived straight into all the room the arenas have left:
   `derive` fills what fits and stops at a capacity (docs/derived.md), so
   when every count it wrote stays below its capacity, nothing was cut and
   the sizing pass is not needed. Only a text that reached a capacity is
   sized by the play library's `sizes` and derived again, or reported. */
static int derive(struct zarn_frames_after* after, const zarn_result* result, uint64_t file) {
    zarn_derived derived;
    memset(&derived, 0, sizeof derived);
    derived.timing_states = (zarn_timing_state*)after->timing_states.base;
    derived.timing_states_count = result->timing_points_count;
    if (!has_room(&after->timing_states, result->timing_points_count)) {
        after->needed[0] = result->timing_points_count;
        return 0;
    }
    const uint64_t objects = room(&after->objects), path_points = room(&after->path_points),
                   events = room(&after->events);
    aim(after, &derived, objects, path_points, events);
    after->play->derive(result, &derived);
    if (derived.objects_count >= objects || derived.path_points_count >= path_points ||
        derived.events_count >= events) {
        zarn_play_sizes sizes;
        derived.timing_states_count = result->timing_points_count;
        after->play->sizes(result, &derived, &sizes);
        if (sizes.objects > objects || sizes.path_points > path_points || sizes.events > events) {
            after->needed[1] = sizes.objects;
            after->needed[2] = sizes.path_points;
            after->needed[3] = sizes.events;
            return 0;
        }
        aim(after, &derived, sizes.objects, sizes.path_points, sizes.events);
        after->play->derive(result, &derived);
    }
    after->objects.used += derived.objects_count * after->objects.element_size;
    after->path_points.used += derived.path_points_count * after->path_points.element_size;
    after->events.used += derived.events_count * after->events.element_size;
    after->summaries[file] = derived.summary;
    return 1;
}

/* Parses texts `first`.. of the batch, text i at `texts + starts[i]`, with
   `lengths[i]` bytes, into `results[i]` (first set to `start_record`) and
   the arrays. Returns the index of the first text not parsed: `files`, or
   the text whose records would not fit in an array; the caller makes that
   array larger and calls again from there. `after` (or NULL) says what is
   done to each text after its parse. */
__attribute__((visibility("default"))) uint64_t zarn_frames_parse(
    const zarn_api* api, zarn_options options, const zarn_result* start_record, const uint8_t* texts,
    const uint64_t* starts, const uint64_t* lengths, uint64_t first, uint64_t files, zarn_result* results,
    struct zarn_frames_array* arrays, uint64_t array_count, struct zarn_frames_after* after) {
    for (uint64_t file = first; file < files; ++file) {
        for (uint64_t a = 0; a < array_count; ++a) {
            const struct zarn_frames_array* array = &arrays[a];
            if (array->capacities[file] > (array->size - array->used) / array->element_size) return file;
        }
        zarn_result* result = &results[file];
        *result = *start_record;
        for (uint64_t a = 0; a < array_count; ++a)
            set_array(result, arrays[a].slot, arrays[a].base + arrays[a].used, arrays[a].capacities[file]);
        const char* text = (const char*)texts + starts[file];
        api->parse(text, lengths[file], result, options);
        if (after != NULL && after->play != NULL && !derive(after, result, file)) return file;
        if (after != NULL && after->check != NULL) {
            char* words = after->first_words + file * after->words_capacity;
            after->suspicious[file] = after->check(text, lengths[file], result, options.flags, words,
                                                   after->words_capacity);
        }
        for (uint64_t a = 0; a < array_count; ++a)
            arrays[a].used += written_count(result, arrays[a].slot) * arrays[a].element_size;
    }
    return files;
}

/* The capacities of caller array `array` (enum zarn_array) for texts of
   `lengths[i]` bytes, by the shared rule of zarn_rules.h, into `out[i]`;
   returns their sum. One call for a batch instead of one per text. */
__attribute__((visibility("default"))) uint64_t zarn_frames_capacities(uint64_t array, const uint64_t* lengths,
                                                                        uint64_t files, uint64_t* out) {
    uint64_t total = 0;
    for (uint64_t file = 0; file < files; ++file) {
        const uint64_t capacity = zarn_array_capacity((int)array, lengths[file], ZARN_LINES_UNCOUNTED);
        if (out != NULL) out[file] = capacity;
        total += capacity;
    }
    return total;
}
