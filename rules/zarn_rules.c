/* The rules of include/zarn_rules.h that are not inline, and every rule
 * under its exported zarn_rules_ name: built as libzarn_rules.so for ctypes,
 * into the WebAssembly module for the JavaScript package, and into the zarn
 * tool. Plain C, no allocation, no state. */
#include "zarn_rules.h"

#include <stddef.h>

/* ---------------------------------------------------------------- text kind */

static int is_blank(unsigned char c) { return (c == ' ') | ((unsigned)(c - 0x09u) <= 0x0Du - 0x09u); }

/* A control byte that text does not hold: everything below the space but
 * tab, line ends, vertical tab and form feed, and DEL. */
static int is_binary_byte(unsigned char c) { return ((c < 0x20) & !is_blank(c)) | (c == 0x7F); }

/* Binary data shows a NUL early, or control bytes in more than one byte in
 * sixteen; UTF-8 text of any language has neither. The counts are summed
 * without a branch, 240 bytes (whole vectors) at a time, into byte counters
 * that the compiler turns into vector code: every file of a check passes
 * here. */
static int looks_binary(const unsigned char *bytes, uint64_t length) {
    uint64_t controls = 0;
    for (uint64_t start = 0; start < length; start += 240) {
        const uint64_t end = length - start < 240 ? length : start + 240;
        uint8_t chunk_controls = 0;
        uint8_t chunk_nuls = 0;
        for (uint64_t i = start; i < end; ++i) {
            chunk_controls += (uint8_t)is_binary_byte(bytes[i]);
            chunk_nuls |= (uint8_t)(bytes[i] == 0);
        }
        if (chunk_nuls) return 1;
        controls += chunk_controls;
    }
    return controls * 16 > length;
}

static const char header_text[] = "osu file format v";
enum { HEADER_LENGTH = sizeof header_text - 1 };

static int header_at(const unsigned char *line, uint64_t length, uint64_t at) {
    if (length - at < HEADER_LENGTH) return 0;
    for (uint64_t i = 0; i < HEADER_LENGTH; ++i)
        if (line[at + i] != (unsigned char)header_text[i]) return 0;
    return 1;
}

/* The header text followed by a digit, or by a sign and a digit, the way the
 * engine reads the version from it. */
static int has_format_header(const unsigned char *line, uint64_t length) {
    for (uint64_t at = 0; at < length; ++at) {
        if (!header_at(line, length, at)) continue;
        uint64_t rest = at + HEADER_LENGTH;
        if (rest < length && (line[rest] == '+' || line[rest] == '-')) ++rest;
        if (rest < length && line[rest] >= '0' && line[rest] <= '9') return 1;
    }
    return 0;
}

int zarn_rules_text_kind(const char *text, uint64_t length) {
    const unsigned char *bytes = (const unsigned char *)text;
    uint64_t prefix = length < ZARN_TEXT_KIND_PREFIX ? length : ZARN_TEXT_KIND_PREFIX;
    uint64_t blanks = 0;
    while (blanks < prefix && is_blank(bytes[blanks])) ++blanks;
    if (blanks == prefix) return prefix == length ? ZARN_TEXT_EMPTY : ZARN_TEXT_NO_HEADER;
    if (looks_binary(bytes, prefix)) return ZARN_TEXT_NOT_TEXT;
    if (prefix >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        prefix -= 3;
    }
    uint64_t line_end = 0;
    while (line_end < prefix && bytes[line_end] != '\r' && bytes[line_end] != '\n') ++line_end;
    return has_format_header(bytes, line_end) ? ZARN_TEXT_BEATMAP : ZARN_TEXT_NO_HEADER;
}

const char *zarn_rules_text_kind_words(int kind) {
    switch (kind) {
        case ZARN_TEXT_EMPTY: return "empty file";
        case ZARN_TEXT_NOT_TEXT: return "not text (binary data)";
        case ZARN_TEXT_NO_HEADER: return "no format header in the first line";
        default: return 0;
    }
}

/* ---------------------------------------------------------------- section names */

typedef struct named_bits {
    const char *plain; /* lower case, without '_', '-' and ' ' */
    const char *spelling;
    uint32_t bits;
} named_bits;

/* The canonical spellings first, in the order of the bits; the other
 * spellings of one name after them. */
static const named_bits section_names[] = {
    {"general", "general", ZARN_PARSE_GENERAL},
    {"editor", "editor", ZARN_PARSE_EDITOR},
    {"metadata", "metadata", ZARN_PARSE_METADATA},
    {"difficulty", "difficulty", ZARN_PARSE_DIFFICULTY},
    {"events", "events", ZARN_PARSE_EVENTS},
    {"timingpoints", "timing_points", ZARN_PARSE_TIMING_POINTS},
    {"colours", "colours", ZARN_PARSE_COLOURS},
    {"hitobjects", "hit_objects", ZARN_PARSE_HIT_OBJECTS},
    {"pastunrecognised", "past_unrecognised", ZARN_PARSE_PAST_UNRECOGNISED},
    {"all", "all", ZARN_PARSE_ALL_SECTIONS},
    {"colors", 0, ZARN_PARSE_COLOURS},
    {"combocolours", 0, ZARN_PARSE_COLOURS}, /* the name of its records */
    {"combocolors", 0, ZARN_PARSE_COLOURS},
    {"pastunrecognized", 0, ZARN_PARSE_PAST_UNRECOGNISED},
};
enum { SECTION_NAME_COUNT = sizeof section_names / sizeof section_names[0] };

static int ignored_in_names(unsigned char c) { return c == '_' || c == '-' || c == ' '; }

static unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c; }

/* Whether `name` is `plain` once case and the ignored bytes are set aside. */
static int same_name(const char *name, uint64_t length, const char *plain) {
    uint64_t at = 0;
    for (const char *p = plain; *p; ++p) {
        while (at < length && ignored_in_names((unsigned char)name[at])) ++at;
        if (at == length || lower((unsigned char)name[at]) != (unsigned char)*p) return 0;
        ++at;
    }
    while (at < length && ignored_in_names((unsigned char)name[at])) ++at;
    return at == length;
}

uint32_t zarn_rules_section_bits(const char *name, uint64_t length) {
    for (size_t i = 0; i < SECTION_NAME_COUNT; ++i)
        if (same_name(name, length, section_names[i].plain)) return section_names[i].bits;
    return 0;
}

const char *zarn_rules_section_name(uint32_t index) {
    return index < SECTION_NAME_COUNT ? section_names[index].spelling : 0;
}

uint64_t zarn_rules_undefined_bits(uint64_t flags) { return flags & ~(uint64_t)ZARN_PARSE_DEFINED_BITS; }

/* ---------------------------------------------------------------- sizes */

uint64_t zarn_rules_line_count(const char *text, uint64_t length) {
    uint64_t ends = 0;
    for (uint64_t i = 0; i < length; ++i) ends += (uint64_t)((text[i] == '\r') | (text[i] == '\n'));
    return ends + 1;
}

uint64_t zarn_rules_array_capacity(int array, uint64_t length, uint64_t lines) {
    return zarn_array_capacity(array, length, lines);
}

/* ---------------------------------------------------------------- kinds */

int zarn_rules_object_kind(int32_t type) { return zarn_object_kind(type); }

const char *zarn_rules_object_kind_name(int kind) { return zarn_object_kind_name(kind); }
