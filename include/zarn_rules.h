/* Rules of the beatmap format that the engine, the derived-values library
 * and every surface (tools, Python, JavaScript, the viewer) share, each
 * written here once: the small ones as inline C functions, the others in
 * libzarn_rules.so (rules/zarn_rules.c), which also exports every rule under
 * a zarn_rules_ name for ctypes and the WebAssembly module. */
#ifndef ZARN_RULES_H
#define ZARN_RULES_H

#include <stdint.h>

#include "zarn_fields.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kind of a hit object. */
enum {
    ZARN_KIND_NONE = 0, /* no kind bit set: the line is rejected */
    ZARN_KIND_CIRCLE = 1,
    ZARN_KIND_SLIDER = 2,
    ZARN_KIND_SPINNER = 3,
    ZARN_KIND_HOLD = 4
};

/* The type bits that select a kind, and the new-combo bit. */
#define ZARN_TYPE_CIRCLE 1
#define ZARN_TYPE_SLIDER 2
#define ZARN_TYPE_NEW_COMBO 4
#define ZARN_TYPE_SPINNER 8
#define ZARN_TYPE_HOLD 128

/* The first of the bits 0, 1, 3 and 7 of `type` that is set decides the
 * kind: a type of 3 is a circle, 10 a slider. */
static inline int zarn_object_kind(int32_t type) {
    if (type & ZARN_TYPE_CIRCLE) return ZARN_KIND_CIRCLE;
    if (type & ZARN_TYPE_SLIDER) return ZARN_KIND_SLIDER;
    if (type & ZARN_TYPE_SPINNER) return ZARN_KIND_SPINNER;
    if (type & ZARN_TYPE_HOLD) return ZARN_KIND_HOLD;
    return ZARN_KIND_NONE;
}

/* "circle", "slider", "spinner", "hold", or a null pointer for ZARN_KIND_NONE. */
static inline const char *zarn_object_kind_name(int kind) {
    switch (kind) {
        case ZARN_KIND_CIRCLE: return "circle";
        case ZARN_KIND_SLIDER: return "slider";
        case ZARN_KIND_SPINNER: return "spinner";
        case ZARN_KIND_HOLD: return "hold";
        default: return 0;
    }
}

/* The option bits that name something: any other bit is refused by every
 * surface that takes section names or numbers. */
#define ZARN_PARSE_DEFINED_BITS (ZARN_PARSE_ALL_SECTIONS | ZARN_PARSE_PAST_UNRECOGNISED)

/* A line count that was not taken: the capacities then follow from the
 * length alone. */
#define ZARN_LINES_UNCOUNTED UINT64_MAX

/* The capacity of one caller array (enum zarn_array) that no text of
 * `length` bytes can exceed, so that nothing the text holds is cut off.
 * Each follows from the shortest text that yields one element:
 *   a hit object "0,0,0,1,0" takes 9 bytes and a line end, and a slider
 *   is a hit object;
 *   a timing point "0,0" takes 3 bytes and a line end;
 *   a break "2,0,0" takes 5 bytes and a line end, a colour line more;
 *   a curve point "|0:0" takes 4 bytes, and a segment closes where the
 *   next one starts, at a point, or at the end of its slider's line;
 *   a velocity preset "0," takes 2 bytes, besides the three defaults.
 * A record of a line needs a line of its own, so a caller that counted the
 * lines (zarn_rules_line_count) passes the count and gets the smaller of the
 * two bounds; ZARN_LINES_UNCOUNTED skips the pass over the text. */
static inline uint64_t zarn_per_line_capacity(uint64_t length, uint64_t lines, uint64_t shortest_line) {
    const uint64_t by_length = (length + 1) / shortest_line + 1;
    return lines < by_length ? lines : by_length;
}

static inline uint64_t zarn_array_capacity(int array, uint64_t length, uint64_t lines) {
    switch (array) {
        case ZARN_ARRAY_BREAKS:
        case ZARN_ARRAY_COMBO_COLOURS: return zarn_per_line_capacity(length, lines, 6);
        case ZARN_ARRAY_TIMING_POINTS: return zarn_per_line_capacity(length, lines, 4);
        case ZARN_ARRAY_HIT_OBJECTS:
        case ZARN_ARRAY_SLIDERS: return zarn_per_line_capacity(length, lines, 10);
        case ZARN_ARRAY_CURVE_POINTS: return length / 4 + 1;
        case ZARN_ARRAY_CURVE_SEGMENTS: return length / 4 + zarn_per_line_capacity(length, lines, 10) + 1;
        case ZARN_ARRAY_VELOCITY_PRESETS: return length / 2 + 3;
        default: return 0;
    }
}

/* What libzarn_rules.so decides; see rules/zarn_rules.c. */
typedef enum zarn_text_kind {
    ZARN_TEXT_BEATMAP = 0,
    ZARN_TEXT_EMPTY = 1,     /* no bytes, or only blanks */
    ZARN_TEXT_NOT_TEXT = 2,  /* a NUL byte or many control bytes near the start */
    ZARN_TEXT_NO_HEADER = 3  /* text whose first line holds no format header */
} zarn_text_kind;

/* How many leading bytes decide the kind of a text. */
#define ZARN_TEXT_KIND_PREFIX 4096u

#if defined(_WIN32)
#define ZARN_RULES_EXPORT
#else
#define ZARN_RULES_EXPORT __attribute__((visibility("default")))
#endif

/* A beatmap is text whose first line (after a byte order mark) holds the
 * format header "osu file format v" and a version number; only the first
 * ZARN_TEXT_KIND_PREFIX bytes are read. */
ZARN_RULES_EXPORT int zarn_rules_text_kind(const char *text, uint64_t length);

/* The words every surface gives for a text that is not a beatmap, after
 * "not a beatmap: ": "empty file", "not text (binary data)" or "no format
 * header in the first line"; a null pointer for ZARN_TEXT_BEATMAP and for a
 * number that is no kind. */
ZARN_RULES_EXPORT const char *zarn_rules_text_kind_words(int kind);

/* The option bits of one section name, 0 for a name that is none. The names
 * are general, editor, metadata, difficulty, events, timing_points, colours
 * (or colors, combo_colours, combo_colors), hit_objects, all and
 * past_unrecognised (or past_unrecognized);
 * case, '_', '-' and ' ' do not matter, so "hitobjects", "HitObjects" and
 * "hit-objects" are one name. */
ZARN_RULES_EXPORT uint32_t zarn_rules_section_bits(const char *name, uint64_t length);

/* The canonical spelling of the section name number `index` (0 on), a null
 * pointer past the last: for usage texts and error messages. */
ZARN_RULES_EXPORT const char *zarn_rules_section_name(uint32_t index);

/* The bits of `flags` that no name stands for; 0 when every bit is defined. */
ZARN_RULES_EXPORT uint64_t zarn_rules_undefined_bits(uint64_t flags);

/* Lines end at CR, LF or CR LF: the number of CR and LF bytes plus one is at
 * least the number of lines. */
ZARN_RULES_EXPORT uint64_t zarn_rules_line_count(const char *text, uint64_t length);

/* The inline rules above, exported for ctypes and the WebAssembly module. */
ZARN_RULES_EXPORT int zarn_rules_object_kind(int32_t type);
ZARN_RULES_EXPORT const char *zarn_rules_object_kind_name(int kind);
ZARN_RULES_EXPORT uint64_t zarn_rules_array_capacity(int array, uint64_t length, uint64_t lines);

#ifdef __cplusplus
}
#endif

#endif /* ZARN_RULES_H */
