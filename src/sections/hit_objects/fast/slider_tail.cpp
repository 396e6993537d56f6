// Slides and text fields of a slider in their commonest forms.
#include "sections/hit_objects/fast/slider_tail.h"

#include <bit>
#include <cstring>

#include "base/lines.h"
#include "base/spans.h"
#include "scan/blanks.h"
#include "sections/hit_objects/fast/line_loads.h"
#include "sections/hit_objects/fast/text_fields.h"
#include "simd/block.h"
#include "simd/swar.h"

namespace zarn {

namespace {

constexpr unsigned max_slides_digits = 7;

}  // namespace

const uint8_t* zarn_read_one_digit_slides(const uint8_t* p, const uint8_t* line_end, int64_t* slides) {
    if (line_end - p < 2) return nullptr;
    const unsigned digit = static_cast<unsigned>(p[0]) - '0';
    if (digit > 9 || p[1] != ',') return nullptr;
    *slides = digit;
    return p + 2;
}

const uint8_t* zarn_read_slides_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                     int64_t* slides) {
    // Past the line end the word holds zeros, which end the digits.
    const uint64_t word = zarn_load_line_word(p, line_end, text_end);
    const unsigned count = leading_digits(word);
    if (count == 0 || count > max_slides_digits) return nullptr;
    *slides = static_cast<int64_t>(digits_value(word, count));
    return skip_blanks(p + count, line_end);
}

void zarn_cut_fields_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                          zarn_span* const* fields, int count) {
    int field = 0;
    const uint8_t* start = p;
    for (const uint8_t* block = p; block < line_end; block += 32) {
        const simd::range_block loaded = simd::load32_in_range(block, line_end, text_end);
        uint32_t commas = simd::eq_mask32(loaded.bytes, ',') & loaded.inside;
        for (; commas != 0; commas &= commas - 1) {
            const uint8_t* comma = block + std::countr_zero(commas);
            *fields[field] = zarn_span_between(start, comma);
            if (++field == count) return;
            start = comma + 1;
        }
    }
    *fields[field] = zarn_span_between(start, line_end);
}

namespace {

// An item of edge sets in its plain form: digit ':' digit, three bytes at
// `item`. It passes its check whatever the slides count.
bool is_plain_edge_set_item(const uint8_t* item) { return is_digit(item[0]) && item[1] == ':' && is_digit(item[2]); }

}  // namespace

bool zarn_is_plain_edge_sets(const zarn_span& edge_sets) {
    if (edge_sets.length != 7) return false;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(edge_sets.data);
    return is_plain_edge_set_item(s) && s[3] == '|' && is_plain_edge_set_item(s + 4);
}

namespace {

// The plain hit sample ends the line: eight bytes and its comma.
constexpr ptrdiff_t plain_sample_field = 9;
// The shortest edge sets with their comma: ",d:d".
constexpr ptrdiff_t min_plain_edge_sets_field = 4;

// True when the `length` (0..8) bytes at `p` hold no comma; eight bytes from
// `p` lie in the line.
bool has_no_comma(const uint8_t* p, ptrdiff_t length) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    // The bytes past `length` become zero, which is no comma.
    if (length < 8) word &= (uint64_t{1} << (8 * length)) - 1;
    return !has_byte(word, ',');
}

// True when [p, end) holds no comma; eight bytes from every byte of it lie
// in the line.
bool run_has_no_comma(const uint8_t* p, const uint8_t* end) {
    // The edge sounds of one slide, "d|d", by their bytes.
    if (end - p == 3) return p[0] != ',' && p[1] != ',' && p[2] != ',';
    for (; end - p > 8; p += 8) {
        if (!has_no_comma(p, 8)) return false;
    }
    return has_no_comma(p, end - p);
}

// The commonest end of a slider line, ",d:d|d:d,d:d:d:d:" (a pair of edge
// sets and the plain hit sample): digits at the even bytes of the last
// sixteen, separators at the odd ones, told by one block compare.
constexpr ptrdiff_t plain_pair_and_sample = 17;
alignas(16) constexpr uint8_t pair_and_sample_separators[16] = {0, ':', 0, '|', 0, ':', 0, ',',
                                                                0, ':', 0, ':', 0, ':', 0, ':'};

bool ends_with_plain_pair_and_sample(const uint8_t* line_end) {
    const simd::v16 bytes = simd::load16(line_end - 16);
    const uint16_t digits = simd::movemask16(simd::digit_lanes(bytes));
    const uint16_t separators = simd::movemask16(simd::cmpeq(bytes, simd::load16(pair_and_sample_separators)));
    return digits == 0x5555 && separators == 0xAAAA && line_end[-plain_pair_and_sample] == ',';
}

// The comma before edge sets that end at `end` and whose items are all
// digit ':' digit, joined by '|' (each passes its check whatever the slides
// count), or null for another form. Nothing before `p` is read. Item by
// item from the back.
const uint8_t* plain_edge_sets_comma(const uint8_t* p, const uint8_t* end) {
    for (const uint8_t* item_end = end; item_end - p >= min_plain_edge_sets_field; item_end -= 4) {
        if (!is_plain_edge_set_item(item_end - 3)) return nullptr;
        if (item_end[-4] == ',') return item_end - 4;
        if (item_end[-4] != '|') return nullptr;
    }
    return nullptr;
}

}  // namespace

bool zarn_take_plain_text_fields(const uint8_t* p, const uint8_t* line_end, zarn_span* edge_sounds,
                                 zarn_span* edge_sets, zarn_span* hit_sample) {
    if (line_end - p < plain_sample_field + min_plain_edge_sets_field) return false;
    const uint8_t* sample_comma = line_end - plain_sample_field;
    const uint8_t* edge_sets_comma;
    if (line_end - p >= plain_pair_and_sample && ends_with_plain_pair_and_sample(line_end)) {
        edge_sets_comma = line_end - plain_pair_and_sample;
    } else {
        if (!zarn_is_plain_hit_sample(sample_comma, line_end)) return false;
        edge_sets_comma = plain_edge_sets_comma(p, sample_comma);
        if (edge_sets_comma == nullptr) return false;
    }
    if (!run_has_no_comma(p, edge_sets_comma)) return false;
    *edge_sounds = zarn_span_between(p, edge_sets_comma);
    *edge_sets = zarn_span_between(edge_sets_comma + 1, sample_comma);
    *hit_sample = zarn_span_between(sample_comma + 1, line_end);
    return true;
}

}  // namespace zarn

