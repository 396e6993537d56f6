/* What libzarn_frames.so and the Python package agree on: the kinds of
   column placement and the records the calls take. The C files include
   this header; records/generate.py reads it (records/fields.toml names it)
   and writes python/zarn/_frames_abi.py, the same values and layouts for
   ctypes. One field per line, so that the generator reads every one. */
#ifndef ZARN_FRAMES_H
#define ZARN_FRAMES_H

#include <stddef.h>
#include <stdint.h>

#include "zarn.h"
#include "zarn_play.h"

/* How each column is placed by zarn_frames_place. */
enum zarn_frames_kind {
    ZARN_FRAMES_COPY1 = 0,      /* a 1-byte field as it stands */
    ZARN_FRAMES_COPY4 = 1,      /* a 4-byte field as it stands */
    ZARN_FRAMES_COPY8 = 2,      /* an 8-byte field as it stands */
    ZARN_FRAMES_FLAG = 3,       /* a byte as a bool: 1 when not zero */
    ZARN_FRAMES_OFFSET = 5,     /* a text address as the offset from the file's text, -1 when unset */
    ZARN_FRAMES_ROW = 6,        /* a 4-byte row number within the file, plus the file's first row */
    ZARN_FRAMES_OPTIONAL_ROW = 7, /* the same, where a negative number stays as it is */
    ZARN_FRAMES_MAP = 8,        /* the file's own value, an 8-byte word */
    ZARN_FRAMES_MAP4 = 9,       /* the file's own value, a 4-byte word */
};

/* One column as zarn_frames_place takes it. */
typedef struct zarn_frames_column {
    void* out;               /* the column at the batch's first row */
    uint32_t kind;           /* a zarn_frames_kind */
    uint32_t field;          /* byte offset of the field in a record */
    const int64_t* per_file; /* OFFSET: text address; ROW: first row; MAP, MAP4: the value */
} zarn_frames_column;

/* One caller array of a batch: its records follow each other from `base`. */
typedef struct zarn_frames_array {
    uint8_t* base;
    uint64_t size;                /* bytes */
    uint64_t used;                /* bytes, advanced as texts are parsed */
    uint64_t element_size;
    const uint64_t* capacities;   /* elements each text may need */
    uint64_t slot;                /* which pointer and count words of the result record */
} zarn_frames_array;

/* The signature of zarn_check_map_summary (zarn_checks.h), which the
   caller passes from libzarn_map_checks.so. */
typedef uint64_t (*zarn_frames_check_fn)(const char* text, uint64_t length, const zarn_result* result, uint32_t flags, char* first, size_t capacity);

/* What is done to each text after its parse, each part left out when its
   library is NULL. The derived arrays of consecutive texts follow each
   other like the records; the timing states are scratch, reused from text
   to text. When an array has no room for a text, `needed` holds the
   elements it needs (timing states, objects, path points, events) and the
   text is parsed again once the caller made room. */
typedef struct zarn_frames_after {
    const zarn_play_api* play;
    zarn_frames_array timing_states;
    zarn_frames_array objects;
    zarn_frames_array path_points;
    zarn_frames_array events;
    zarn_map_summary* summaries;          /* one per text */
    zarn_frames_check_fn check;
    uint64_t* suspicious;                 /* one per text: how many findings */
    char* first_words;                    /* one slot of `words_capacity` bytes per text */
    uint64_t words_capacity;
    uint64_t needed[4];
} zarn_frames_after;

#endif
