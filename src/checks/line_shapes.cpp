#include "checks/line_shapes.h"

#include <bit>

#include "base/key_value.h"
#include "base/lines.h"
#include "simd/block.h"

namespace zarn::checks {

namespace {

bool is_letter(uint8_t c) { return static_cast<uint8_t>((c | 0x20) - 'a') < 26; }
bool is_key_byte(uint8_t c) { return is_letter(c) || is_digit(c) || c == '_'; }

// An optional sign, digits with at most one '.', blanks around: how plain
// numbers of timing and object lines look.
bool is_number(const uint8_t* first, const uint8_t* last) {
    while (first < last && is_blank(*first)) ++first;
    while (last > first && is_blank(last[-1])) --last;
    if (first < last && (*first == '-' || *first == '+')) ++first;
    bool digits = false, point = false;
    for (; first < last; ++first) {
        if (is_digit(*first)) digits = true;
        else if (*first == '.' && !point) point = true;
        else return false;
    }
    return digits;
}

bool holds(const uint8_t* first, const uint8_t* last, uint8_t byte) {
    for (; first < last; ++first) {
        if (*first == byte) return true;
    }
    return false;
}

// "Key: value" with a key of letters, digits and '_' that starts with a
// letter (a comma may follow in the value, as in colour lines).
shaped_line as_setting(const uint8_t* line, size_t length) {
    const zarn_key_value kv = zarn_split_key_value(length, line);
    if (!kv.ok || kv.key.length == 0 || !is_letter(kv.key.data[0])) return {line_shape::other, 0, nullptr};
    for (size_t i = 0; i < kv.key.length; ++i) {
        if (!is_key_byte(kv.key.data[i])) return {line_shape::other, 0, nullptr};
    }
    return {line_shape::setting, kv.key.length, kv.key.data};
}

// The bytes of the block that no plain number or field separator holds.
uint32_t not_number_bytes(simd::v32 b) {
    const auto lanes = [](simd::v16 v) {
        return simd::bor(simd::bor(simd::digit_lanes(v), simd::blank_lanes(v)),
                         simd::bor(simd::eq_either(v, ',', '.'), simd::eq_either(v, '+', '-')));
    };
    return ~simd::movemask_pair(lanes(b.lo), lanes(b.hi));
}

}  // namespace

shape_set unmarked_number_shapes(const uint8_t* line, size_t length, const uint8_t* text_end) {
    const uint8_t* const last = line + length;
    int commas = 0;
    for (const uint8_t* p = line; p < last; p += 32) {
        const simd::range_block block = simd::load32_in_range(p, last, text_end);
        if ((not_number_bytes(block.bytes) & block.inside) != 0) return 0;
        commas += std::popcount(simd::eq_mask32(block.bytes, ',') & block.inside);
    }
    // shape_of_line splits at most nine fields.
    const int fields = commas + 1;
    if (fields == 2 || fields == 7 || fields == 8) return shape_bit(line_shape::timing_point);
    return fields >= 3 && fields <= 6 ? shape_bit(line_shape::numbers) : 0;
}

shaped_line shape_of_line(const uint8_t* line, size_t length) {
    // A line that cannot begin a number is a setting or nothing; a line that
    // begins one cannot be a setting, whose key starts with a letter.
    if (!may_begin_number(line[0])) return as_setting(line, length);
    const uint8_t* const last = line + length;
    constexpr int most_fields = 9;
    const uint8_t* starts[most_fields + 1];
    int fields = 0, numbers = 0;  // numbers: how many fields lead as plain numbers
    for (const uint8_t* p = line; fields < most_fields;) {
        starts[fields++] = p;
        const uint8_t* comma = zarn_find_comma(p, last);
        if (numbers == fields - 1 && is_number(p, comma)) ++numbers;
        // Every shape but "other" needs the first five fields (or all of
        // fewer) to be numbers.
        else if (fields <= 5) return {line_shape::other, 0, nullptr};
        if (comma == last) break;
        p = comma + 1;
    }
    const auto field_end = [&](int i) { return i + 1 < fields ? starts[i + 1] - 1 : last; };
    if (numbers == fields && (fields == 2 || fields == 7 || fields == 8))
        return {line_shape::timing_point, 0, nullptr};
    if (numbers >= 5 && fields >= 6) {
        const uint8_t* sixth = starts[5];
        const uint8_t* sixth_end = field_end(5);
        const bool path_or_sample = holds(sixth, sixth_end, ':') || holds(sixth, sixth_end, '|');
        const bool end_then_sample = numbers >= 6 && fields >= 7 && holds(starts[6], field_end(6), ':');
        if (path_or_sample || end_then_sample) return {line_shape::hit_object, 0, nullptr};
    }
    if (numbers == fields && fields >= 3 && fields <= 6) return {line_shape::numbers, 0, nullptr};
    return {line_shape::other, 0, nullptr};
}

}  // namespace zarn::checks
