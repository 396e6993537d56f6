/* The parsing of a batch of texts for zarn.read_frames, in one call.

   Called file by file from Python, the engine costs a few microseconds of
   interpreter work per file (the result record, the array words, the counts
   read back), which on a collection of small maps is a fifth of the parse,
   and holds the interpreter's lock. Here a batch of texts is parsed in one
   call, their records written back to back into the caller's arrays. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "zarn.h"

/* One caller array of the batch: its records follow each other from `base`. */
struct zarn_frames_array {
    uint8_t* base;
    uint64_t size;                /* bytes */
    uint64_t used;                /* bytes, advanced as texts are parsed */
    uint64_t element_size;
    const uint64_t* capacities;   /* elements each text may need */
    uint64_t slot;                /* which pointer and count words of the result record */
};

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

/* Parses texts `first`.. of the batch, text i at `texts + starts[i]`, with
   `lengths[i]` bytes, into `results[i]` (first set to `start_record`) and
   the arrays. Returns the index of the first text not parsed: `files`, or
   the text whose records would not fit in an array; the caller makes that
   array larger and calls again from there. */
__attribute__((visibility("default"))) uint64_t zarn_frames_parse(
    const zarn_api* api, zarn_options options, const zarn_result* start_record, const uint8_t* texts,
    const uint64_t* starts, const uint64_t* lengths, uint64_t first, uint64_t files, zarn_result* results,
    struct zarn_frames_array* arrays, uint64_t array_count) {
    for (uint64_t file = first; file < files; ++file) {
        for (uint64_t a = 0; a < array_count; ++a) {
            const struct zarn_frames_array* array = &arrays[a];
            if (array->capacities[file] > (array->size - array->used) / array->element_size) return file;
        }
        zarn_result* result = &results[file];
        *result = *start_record;
        for (uint64_t a = 0; a < array_count; ++a)
            set_array(result, arrays[a].slot, arrays[a].base + arrays[a].used, arrays[a].capacities[file]);
        api->parse((const char*)texts + starts[file], lengths[file], result, options);
        for (uint64_t a = 0; a < array_count; ++a)
            arrays[a].used += written_count(result, arrays[a].slot) * arrays[a].element_size;
    }
    return files;
}
