#include "sections/hit_objects/hit_sample.h"

#include <cstring>

#include "base/config.h"
#include "base/lines.h"
#include "scan/int_scan.h"

namespace zarn {

namespace {

// digit ':' digit ':' digit ':' digit ':' in the eight bytes at `text`.
bool is_four_digit_colon_list(const uint8_t* text) {
    if constexpr (zarn_fast_paths) {
        uint64_t word;
        std::memcpy(&word, text, 8);
        return zarn_is_four_digit_colon_word(word);
    }
    for (int i = 0; i < 8; i += 2) {
        if (!is_digit(text[i]) || text[i + 1] != ':') return false;
    }
    return true;
}

// Numbers separated by ':', each read by the integer scanner with the blanks
// around it; true once `wanted_colons` colons are read, or at the end of the
// text after a number that follows a ':'.
bool check_colon_list(const uint8_t* p, const uint8_t* end, int wanted_colons) {
    int colons = 0;
    for (;;) {
        int64_t value;
        const uint8_t* const next = zarn_scan_int(p, end, &value);
        if (next == p) return false;  // no number, or one out of range
        p = next;
        if (p == end) return colons >= 1;
        if (*p != ':') return false;
        ++p;
        if (++colons == wanted_colons) return true;
    }
}

}  // namespace

bool zarn_check_colon_ints(size_t length, const uint8_t* text, bool short_form) {
    if (length == 0) return true;
    if (length == 3 && text[1] == ':' && is_digit(text[0]) && is_digit(text[2])) return true;
    if (length >= 8 && is_four_digit_colon_list(text)) return true;
    return check_colon_list(text, text + length, short_form ? 2 : 4);
}

zarn_colon_field zarn_take_colon_ints_field(const uint8_t* p, const uint8_t* end, bool short_form) {
    // A hit sample such as 0:0:0:0: that ends the line needs no search.
    if (end - p == 8 && is_four_digit_colon_list(p)) return {{8, p}, true};
    const size_t length = static_cast<size_t>(zarn_find_byte(p, end, ',') - p);
    if (!zarn_check_colon_ints(length, p, short_form)) return {{0, nullptr}, false};
    return {{length, p}, true};
}

}  // namespace zarn
