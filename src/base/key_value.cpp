#include "base/key_value.h"

#include <cstring>

#include "base/lines.h"

namespace zarn {

namespace {

bool is_continuation(uint8_t c) { return (c & 0xC0) == 0x80; }

// Length of the white space character that starts at `p` (0 when there is
// none), reading at most `available` bytes.
size_t white_space_length(size_t available, const uint8_t* p) {
    if (is_blank(p[0])) return 1;
    if (available >= 2 && p[0] == 0xC2 && (p[1] == 0x85 || p[1] == 0xA0)) return 2;
    if (available < 3) return 0;
    const uint8_t a = p[0], b = p[1], c = p[2];
    switch (a) {
        case 0xE1: return b == 0x9A && c == 0x80 ? 3 : 0;           // U+1680
        case 0xE3: return b == 0x80 && c == 0x80 ? 3 : 0;           // U+3000
        case 0xE2:
            if (b == 0x81) return c == 0x9F ? 3 : 0;                // U+205F
            if (b != 0x80) return 0;
            // U+2000..U+200A, U+2028, U+2029, U+202F
            return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
        default: return 0;
    }
}

// Length of the white space character that ends the text, or 0. The last
// character starts at the last byte that is not a continuation byte; every
// white space form is at most three bytes long and starts with such a byte,
// so looking back three bytes is enough.
size_t trailing_white_space_length(size_t length, const uint8_t* text) {
    const size_t reach = length < 3 ? length : 3;
    for (size_t width = 1; width <= reach; ++width) {
        const uint8_t* start = text + length - width;
        if (is_continuation(*start)) continue;
        return white_space_length(width, start) == width ? width : 0;
    }
    return 0;
}

}  // namespace

zarn_text zarn_trim_space(size_t length, const uint8_t* text) {
    while (length > 0) {
        const size_t width = white_space_length(length, text);
        if (width == 0) break;
        text += width;
        length -= width;
    }
    while (length > 0) {
        const size_t width = trailing_white_space_length(length, text);
        if (width == 0) break;
        length -= width;
    }
    return {length, text};
}

zarn_key_value zarn_split_key_value(size_t length, const uint8_t* line) {
    const uint8_t* end = line + length;
    const uint8_t* colon = zarn_find_byte(line, end, ':');
    if (colon == end) return {{0, line}, {0, end}, false};
    const zarn_text key = zarn_trim_space(static_cast<size_t>(colon - line), line);
    const zarn_text value = zarn_trim_space(static_cast<size_t>(end - colon - 1), colon + 1);
    return {key, {value.length, value.length == 0 ? end : value.data}, true};
}

const uint8_t* zarn_find_comma(const uint8_t* first, const uint8_t* last) { return zarn_find_byte(first, last, ','); }

int zarn_key_equals(size_t text_length, const uint8_t* text, size_t name_length, const char* name) {
    const size_t common = text_length < name_length ? text_length : name_length;
    if (common != 0) {
        const int order = std::memcmp(text, name, common);
        if (order != 0) return order;
    }
    if (text_length == name_length) return 0;
    return text_length < name_length ? -1 : 1;
}

}  // namespace zarn
