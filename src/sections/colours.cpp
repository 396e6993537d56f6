// One [Colours] line: key, colon, three colour components (an optional
// fourth is accepted and dropped). Only the keys Combo1 to Combo8 store their
// colour, in text order; a malformed colour is counted whatever its key.
#include "sections/colours.h"

#include <bit>
#include <cstring>

#include "base/diagnostics.h"
#include "base/lines.h"
#include "base/spans.h"
#include "scan/int_scan.h"
#include "simd/block.h"

namespace zarn {

namespace {

const uint8_t* skip_spaces_and_tabs(const uint8_t* p, const uint8_t* last) {
    while (last - p >= 16) {
        const uint16_t not_space = static_cast<uint16_t>(~simd::movemask16(simd::space_tab_lanes(simd::load16(p))));
        if (not_space != 0) return p + std::countr_zero(not_space);
        p += 16;
    }
    while (p < last && is_space_or_tab(*p)) ++p;
    return p;
}

zarn_text trim_spaces_and_tabs(const uint8_t* first, const uint8_t* last) {
    first = skip_spaces_and_tabs(first, last);
    return {zarn_trim_header_trailer(static_cast<size_t>(last - first), first), first};
}

// The line up to its first "//".
const uint8_t* comment_start(const uint8_t* line, const uint8_t* last) {
    const uint8_t* p = line;
    while (p < last) {
        const void* slash = std::memchr(p, '/', static_cast<size_t>(last - p));
        if (slash == nullptr) return last;
        p = static_cast<const uint8_t*>(slash) + 1;
        if (p < last && *p == '/') return p - 1;
    }
    return last;
}

// One component 0..255: the number and spaces or tabs, nothing else.
bool read_component(zarn_text component, uint32_t* colour) {
    if (component.length == 0) return false;
    const uint8_t* const end = component.data + component.length;
    int64_t value = 0;
    const uint8_t* after = zarn_scan_int(component.data, end, &value);
    if (after == component.data) return false;
    if (skip_spaces_and_tabs(after, end) != end) return false;
    if (value < 0 || value > 255) return false;
    *colour = (*colour << 8) | static_cast<uint32_t>(value);
    return true;
}

// Three components separated by commas; after the third the value may end,
// end with a comma, or hold one more field that has no comma.
bool read_colour(zarn_text value, uint32_t* colour) {
    *colour = 0;
    const uint8_t* const end = value.data + value.length;
    const uint8_t* p = value.data;
    for (int i = 0; i < 3; ++i) {
        const uint8_t* comma = zarn_find_byte(p, end, ',');
        if (!read_component(zarn_text_between(p, comma), colour)) return false;
        if (comma == end) return i == 2;
        p = comma + 1;
    }
    return zarn_find_byte(p, end, ',') == end;
}

// "Combo" followed by a whole integer 1 to 8 (blanks and a sign allowed).
bool is_combo_key(zarn_text key) {
    constexpr size_t prefix_length = 5;
    if (key.length <= prefix_length || std::memcmp(key.data, "Combo", prefix_length) != 0) return false;
    const zarn_int_field number = zarn_parse_int_field(key.length - prefix_length, key.data + prefix_length);
    return number.ok && number.value >= 1 && number.value <= 8;
}

}  // namespace

void zarn_parse_colour_line(zarn_colour_state* state, size_t length, const uint8_t* line) {
    zarn_result* result = state->result;
    const uint8_t* last = comment_start(line, line + length);
    const uint8_t* colon = zarn_find_byte(line, last, ':');
    uint32_t colour = 0;
    if (length == 0 || colon == last) {
        ++result->dropped_records;
        zarn_report(result, zarn_finding::colour_without_colon, line);
        return;
    }
    const zarn_text value = trim_spaces_and_tabs(colon + 1, last);
    if (value.length == 0 || !read_colour(value, &colour)) {
        ++result->dropped_records;
        zarn_report(result, value.length == 0 ? zarn_finding::colour_without_value : zarn_finding::colour_malformed,
                    value.data);
        return;
    }
    if (!is_combo_key(trim_spaces_and_tabs(line, colon))) return zarn_report(result, zarn_finding::colour_key_ignored, line);
    if (*state->colour_count < result->combo_colours_count) {
        result->combo_colours[(*state->colour_count)++] = colour;
    } else {
        ++result->dropped_records;  // the array is full
        zarn_report(result, zarn_finding::array_full, line);
    }
}

}  // namespace zarn
