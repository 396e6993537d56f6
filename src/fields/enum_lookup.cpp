#include "fields/enum_lookup.h"

#include "base/limits.h"
#include "base/lines.h"
#include "scan/blanks.h"

namespace zarn {

namespace {

const uint8_t* trim_trailing_blanks(const uint8_t* begin, const uint8_t* end) {
    while (end > begin && is_blank(end[-1])) --end;
    return end;
}

// The whole text as a sign and digits with a value in the 32-bit signed
// range; anything else is left to the word form.
zarn_enum_value read_number_form(const uint8_t* p, const uint8_t* end) {
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end) return {0, false};
    constexpr uint64_t beyond_range = uint64_t{1} << 32;  // stops the magnitude from growing
    uint64_t magnitude = 0;
    for (; p < end; ++p) {
        if (!is_digit(*p)) return {0, false};
        if (magnitude < beyond_range) magnitude = magnitude * 10 + (*p - '0');
    }
    const uint64_t limit = max_int_magnitude + (negative ? 1 : 0);  // the range of int32_t
    if (magnitude > limit) return {0, false};
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return {static_cast<int32_t>(value), true};
}

// Words separated by ',' (blanks around them allowed); every word must be in
// the table, and a ',' must be followed by another word.
zarn_enum_value read_word_form(const uint8_t* p, const uint8_t* end, const zarn_enum_table& table) {
    uint32_t value = 0;
    for (;;) {
        const uint8_t* comma = zarn_find_byte(p, end, ',');
        const uint8_t* word_end = trim_trailing_blanks(p, comma);
        const size_t word_length = static_cast<size_t>(word_end - p);
        const zarn_table_entry<uint32_t>* entry = zarn_table_find(table, word_length, p);
        if (word_length == 0 || entry == nullptr) return {0, false};
        value |= entry->value;
        if (comma == end) return {static_cast<int32_t>(value), true};
        p = skip_blanks(comma + 1, end);
        if (p == end) return {0, false};
    }
}

}  // namespace

zarn_enum_value zarn_lookup_enum(size_t length, const uint8_t* text, const zarn_enum_table& table) {
    const uint8_t* end = text + length;
    const uint8_t* begin = skip_blanks(text, end);
    end = trim_trailing_blanks(begin, end);
    const zarn_enum_value number = read_number_form(begin, end);
    if (number.ok) return number;
    return read_word_form(begin, end, table);
}

}  // namespace zarn
