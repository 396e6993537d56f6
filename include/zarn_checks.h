/* Map-level checks: what a text and the record the engine filled from it
 * tell about the map as a whole, beyond the values and lines the engine
 * rejects. A finding is "suspicious": the map may well load, but something
 * was probably lost or mistyped (a deleted section header, objects out of
 * time order, a key given twice).
 *
 * No allocation, no global writable state; safe on any text and on any
 * record whose arrays hold at least their counts. */
#ifndef ZARN_CHECKS_H
#define ZARN_CHECKS_H

#include <stddef.h>
#include <stdint.h>

#include "zarn.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    /* A run of lines whose shape belongs to another section: `section`
     * holds them, `looks_like` is the section they belong to (0: settings
     * lines of no known section). */
    ZARN_CHECK_MISPLACED_LINES = 1,
    /* `section` (1 General, 4 Difficulty, 6 TimingPoints, 8 HitObjects) has
     * no header line. */
    ZARN_CHECK_MISSING_SECTION = 2,
    /* No uninherited timing point with a finite beat length above zero. */
    ZARN_CHECK_NO_BEAT_LENGTH = 3,
    /* `count` objects start before the first timing point (at `other_time`);
     * the first of them is `first_index`, at `time`. */
    ZARN_CHECK_OBJECTS_BEFORE_TIMING = 4,
    /* `count` objects start before the object above them; the first is
     * `first_index`, at `time`, after one at `other_time`. */
    ZARN_CHECK_OBJECTS_OUT_OF_ORDER = 5,
    /* The same for timing points. */
    ZARN_CHECK_TIMING_OUT_OF_ORDER = 6,
    /* `key` of `section` stands on `count` lines, the first `first_line`,
     * the last `last_line`: the last accepted value counts. */
    ZARN_CHECK_KEY_REPEATED = 7,
    /* `count` objects lie outside the playfield (x 0 to 512, y 0 to 384);
     * the first is `first_index` at (`x`, `y`). */
    ZARN_CHECK_OBJECTS_OFF_PLAYFIELD = 8,
    /* A [HitObjects] section without any object. */
    ZARN_CHECK_NO_OBJECTS = 9
};

/* `section` and `looks_like` where lines stand before the first header. */
#define ZARN_CHECK_BEFORE_SECTIONS (-1)

typedef struct zarn_map_finding {
    int32_t rule;
    int32_t section;    /* 1..8, 0 an unrecognised section, -1 before the first header */
    int32_t looks_like; /* misplaced lines: the section they belong to */
    uint32_t count;     /* lines, objects or repetitions concerned */
    uint64_t first_line; /* 1-based; 0 when the finding is not about lines */
    uint64_t last_line;
    int64_t first_index; /* objects or timing points: the first concerned, else -1 */
    double time;
    double other_time;
    float x;
    float y;
    zarn_span key; /* a repeated key, in the caller's text */
} zarn_map_finding;

/* Checks the map in `text` (`length` bytes) that the engine read into
 * `result` with the option `flags` given to it: a rule about records runs
 * only where their section was requested. Writes at most `capacity`
 * findings, in a fixed order (lines first, in text order, then the rules
 * about records), and returns how many there are in all. */
uint64_t zarn_check_map(const char *text, uint64_t length, const zarn_result *result, uint32_t flags,
                        zarn_map_finding *findings, uint64_t capacity);

/* The finding in plain words, NUL-terminated in `out` (cut to `capacity`
 * bytes); returns the length of the whole text, as snprintf does. */
size_t zarn_describe_map_finding(const zarn_map_finding *finding, char *out, size_t capacity);

/* The section's name as the text writes it ("[HitObjects]"), "(before any
 * section)" for -1 and "(an unrecognised section)" for 0. */
const char *zarn_check_section_name(int32_t section);

#ifdef __cplusplus
}
#endif

#endif /* ZARN_CHECKS_H */
