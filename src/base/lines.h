// Line rules shared by the document walk and every section parser: lines end
// at CR, LF or CR LF; blank and "//" lines are skipped; a header line starts
// with '[' and, without trailing spaces and tabs, ends with ']'.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "simd/block.h"

namespace zarn {

// A blank for line classification and the scanners: space or 0x09..0x0D.
inline bool is_blank(uint8_t c) { return c == ' ' || static_cast<uint8_t>(c - 0x09) <= 0x0D - 0x09; }
inline bool is_space_or_tab(uint8_t c) { return c == ' ' || c == '\t'; }
inline bool is_line_end(uint8_t c) { return c == '\r' || c == '\n'; }
inline bool is_digit(uint8_t c) { return static_cast<uint8_t>(c - '0') <= 9; }

struct zarn_line {
    size_t length;         // bytes before the terminator
    const uint8_t* start;  // first byte of the line
    const uint8_t* next;   // first byte after the terminator (or `last`)
};

// The start of the line after the terminator at `terminator` (a CR or LF
// before `last`): CR LF is one terminator.
inline const uint8_t* zarn_after_terminator(const uint8_t* terminator, const uint8_t* last) {
    const uint8_t* next = terminator + 1;
    if (*terminator == '\r' && next < last && *next == '\n') ++next;
    return next;
}

// The first CR or LF in [p, last), or `last`: 32 bytes at a time, then the
// rest byte by byte.
inline const uint8_t* zarn_find_line_terminator(const uint8_t* p, const uint8_t* last) {
    while (last - p >= 32) {
        const uint32_t mask = simd::eq_either_mask32(simd::load32(p), '\r', '\n');
        if (mask != 0) return p + std::countr_zero(mask);
        p += 32;
    }
    while (p < last && !is_line_end(*p)) ++p;
    return p;
}

// The line at `first`: runs to the first CR or LF before `last`; the next
// line starts after LF, CR, or CR LF taken as one terminator. Inline: the
// line walks call it for every line that runs past their blocks.
inline zarn_line zarn_find_line_end(const uint8_t* first, const uint8_t* last) {
    const uint8_t* end = zarn_find_line_terminator(first, last);
    const uint8_t* next = end < last ? zarn_after_terminator(end, last) : last;
    return {static_cast<size_t>(end - first), first, next};
}

// Start of the first section header line at or after `first` (a '[' at
// `first` itself or right after a CR or LF), or `last` when there is none.
const uint8_t* zarn_find_section_header(const uint8_t* first, const uint8_t* last);

// First `byte` in [p, last), or `last`.
const uint8_t* zarn_find_byte(const uint8_t* p, const uint8_t* last, uint8_t byte);

// The same, where bytes up to `text_end` (at or after `last`) may be
// loaded: a range of at most 32 bytes is searched in one block load instead
// of byte by byte.
inline const uint8_t* zarn_find_byte_in_text(const uint8_t* p, const uint8_t* last, const uint8_t* text_end,
                                             uint8_t byte) {
    if (last - p > 32) return zarn_find_byte(p, last, byte);
    const simd::range_block block = simd::load32_in_range(p, last, text_end);
    const uint32_t found = simd::eq_mask32(block.bytes, byte) & block.inside;
    return found != 0 ? p + std::countr_zero(found) : last;
}

// Length of the line without its trailing spaces and tabs.
size_t zarn_trim_header_trailer(size_t length, const uint8_t* line);

// When the line is a section header line, the length of its name (from '['
// to ']', trailing spaces and tabs left out); otherwise 0.
size_t zarn_header_name_length(size_t length, const uint8_t* line);

// How a line of a list section is handled before its fields are read.
enum class zarn_line_kind { skip, header, data };

struct zarn_classified_line {
    zarn_line_kind kind;
    const uint8_t* data;  // first non-blank byte of a data line
};

// A byte that can begin the data of a list line, at its start or after one
// or two indenting spaces: no blank, no control byte, and no '/' (which may
// begin a comment).
constexpr bool zarn_is_plain_lead(uint8_t c) { return c > 0x20 && c != '/'; }

// The classification of lines whose first bytes do not settle it at once.
zarn_classified_line zarn_classify_list_line_slowly(size_t length, const uint8_t* line);

// Classification shared by the list sections: blank-only and "//" lines
// (after blanks) are skipped, a header line ends the section, and
// everything else, an indented header too, is a data line. (`length` is at
// least 1.) Most lines are settled by their first bytes inline: a line that
// starts with a byte that is no blank, '[' or '/', and a line indented by one
// or two spaces before such a byte (storyboard commands and the commands of
// their loops, say).
inline zarn_classified_line zarn_classify_list_line(size_t length, const uint8_t* line) {
    if (zarn_is_plain_lead(line[0]) && line[0] != '[') return {zarn_line_kind::data, line};
    if (line[0] == ' ' && length >= 2) {
        if (zarn_is_plain_lead(line[1])) return {zarn_line_kind::data, line + 1};
        if (line[1] == ' ' && length >= 3 && zarn_is_plain_lead(line[2])) return {zarn_line_kind::data, line + 2};
    }
    return zarn_classify_list_line_slowly(length, line);
}

}  // namespace zarn
