/* Column placement for zarn.read_frames: records into columns.

   The engine writes records, one structure per hit object, slider or point;
   a frame holds columns. Copying one field of every record into its column
   takes a numpy call per field and per block of rows, and the corrections
   that depend on the file (the map number, text offsets, row numbers across
   files) need a spread of per-file values over the rows first. Here both
   happen in one pass per column over rows that are still in the cache, with
   the per-file value taken once per file.

   Plain C without the C++ runtime: loaded with ctypes, which lets the other
   threads run while a batch is placed. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "frames.h"

/* Rows placed per step: their records (at most 64 bytes each) stay in the
   first-level cache while every column takes its field. */
enum { CHUNK_ROWS = 512 };

static inline uint32_t load4(const uint8_t* at) {
    uint32_t value;
    memcpy(&value, at, 4);
    return value;
}

static inline uint64_t load8(const uint8_t* at) {
    uint64_t value;
    memcpy(&value, at, 8);
    return value;
}

static void place_chunk(const uint8_t* records, size_t stride, size_t first, size_t rows, size_t file,
                        const struct zarn_frames_column* column) {
    const uint8_t* in = records + first * stride + column->field;
    const int64_t file_value = column->per_file != NULL ? column->per_file[file] : 0;
    size_t i;
    switch (column->kind) {
        case ZARN_FRAMES_COPY1: {
            uint8_t* out = (uint8_t*)column->out + first;
            for (i = 0; i < rows; ++i) out[i] = in[i * stride];
            break;
        }
        case ZARN_FRAMES_COPY4: {
            uint32_t* out = (uint32_t*)column->out + first;
            for (i = 0; i < rows; ++i) out[i] = load4(in + i * stride);
            break;
        }
        case ZARN_FRAMES_COPY8: {
            uint64_t* out = (uint64_t*)column->out + first;
            for (i = 0; i < rows; ++i) out[i] = load8(in + i * stride);
            break;
        }
        case ZARN_FRAMES_FLAG: {
            uint8_t* out = (uint8_t*)column->out + first;
            for (i = 0; i < rows; ++i) out[i] = in[i * stride] != 0;
            break;
        }
        case ZARN_FRAMES_OFFSET: {
            int64_t* out = (int64_t*)column->out + first;
            for (i = 0; i < rows; ++i) {
                const int64_t address = (int64_t)load8(in + i * stride);
                out[i] = address != 0 ? address - file_value : -1;
            }
            break;
        }
        case ZARN_FRAMES_ROW: {
            int32_t* out = (int32_t*)column->out + first;
            for (i = 0; i < rows; ++i) out[i] = (int32_t)(load4(in + i * stride) + (uint32_t)file_value);
            break;
        }
        case ZARN_FRAMES_OPTIONAL_ROW: {
            int32_t* out = (int32_t*)column->out + first;
            for (i = 0; i < rows; ++i) {
                const int32_t row = (int32_t)load4(in + i * stride);
                out[i] = row >= 0 ? (int32_t)((uint32_t)row + (uint32_t)file_value) : row;
            }
            break;
        }
        case ZARN_FRAMES_MAP: {
            int64_t* out = (int64_t*)column->out + first;
            for (i = 0; i < rows; ++i) out[i] = file_value;
            break;
        }
        case ZARN_FRAMES_MAP4: {
            int32_t* out = (int32_t*)column->out + first;
            for (i = 0; i < rows; ++i) out[i] = (int32_t)file_value;
            break;
        }
        default:
            break;
    }
}

/* Places the records of `files` consecutive files, `rows_per_file[f]` each,
   into rows 0.. of every column. A "file" is any run of consecutive records
   that shares its per-file values: the points of one slider's path, say. */
__attribute__((visibility("default"))) void zarn_frames_place(const uint8_t* records, size_t stride, const int64_t* rows_per_file, size_t files,
                       const struct zarn_frames_column* columns, size_t column_count) {
    size_t first = 0, file, c;
    for (file = 0; file < files; ++file) {
        const size_t end = first + (size_t)rows_per_file[file];
        while (first < end) {
            const size_t rows = end - first < CHUNK_ROWS ? end - first : CHUNK_ROWS;
            for (c = 0; c < column_count; ++c) place_chunk(records, stride, first, rows, file, &columns[c]);
            first += rows;
        }
    }
}

/* The slider runs of a batch's derived arrays, for zarn_frames_place over
   the path points and the slider events: of the `files` files, with
   `hit_objects[f]` hit objects each (their derived objects back to back in
   `objects`, `object_count` of them, their records in `records`, `stride`
   bytes apart, the slider row at byte `slider_field`), every object with
   path points or events gives one run: its counts, its file's value of
   `map_numbers`, and its slider's row across files (its row in the file
   plus the file's value of `slider_starts`), or -1 when it has no slider
   record. Returns the runs written, at most one per object. */
__attribute__((visibility("default"))) size_t zarn_frames_slider_runs(
    const zarn_derived_object* objects, size_t object_count, const uint8_t* records, size_t stride,
    size_t slider_field, const int64_t* hit_objects, size_t files, const int64_t* map_numbers,
    const int64_t* slider_starts, int64_t* points, int64_t* events, int64_t* maps, int64_t* sliders) {
    size_t runs = 0, object = 0;
    for (size_t file = 0; file < files; ++file) {
        const size_t end = object + (size_t)hit_objects[file];
        for (; object < end && object < object_count; ++object) {
            const zarn_derived_object* derived = &objects[object];
            if ((derived->path_point_count | derived->event_count) == 0) continue;
            const int32_t row = (int32_t)load4(records + object * stride + slider_field);
            points[runs] = (int64_t)derived->path_point_count;
            events[runs] = (int64_t)derived->event_count;
            maps[runs] = map_numbers[file];
            sliders[runs] = row >= 0 ? row + slider_starts[file] : -1;
            ++runs;
        }
    }
    return runs;
}
