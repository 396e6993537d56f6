// Slides, length and text fields of a slider in their commonest forms.
#include "sections/slider_tail_fast.h"

#if ZARN_FAST_PATHS

#include "engine/lines.h"
#include "scan/blanks.h"
#include "scan/digit_words.h"
#include "scan/plain_decimal.h"
#include "simd/block.h"

namespace zarn {

namespace {

constexpr unsigned max_slides_digits = 7;
constexpr unsigned max_length_whole_digits = 8;
constexpr unsigned max_length_fraction_digits = 13;
constexpr unsigned max_length_digits = 18;
constexpr uint64_t exact_integer_limit = uint64_t{1} << 53;

zarn_span span_between(const uint8_t* first, const uint8_t* last) {
    return {static_cast<uint64_t>(last - first), reinterpret_cast<const char*>(first)};
}

}  // namespace

const uint8_t* zarn_read_slides_fast(const uint8_t* p, const uint8_t* line_end, int64_t* slides) {
    // One or two digits and the comma before the length: the usual case.
    if (line_end - p >= 2 && is_digit(p[0])) {
        if (p[1] == ',') {
            *slides = p[0] - '0';
            return p + 1;
        }
        if (line_end - p >= 3 && is_digit(p[1]) && p[2] == ',') {
            *slides = (p[0] - '0') * 10 + (p[1] - '0');
            return p + 2;
        }
    }
    // Past the line end the word holds zeros, which end the digits.
    const uint64_t word = load_word(p, line_end);
    const unsigned count = leading_digits(word);
    if (count == 0 || count > max_slides_digits) return nullptr;
    *slides = static_cast<int64_t>(digits_value(word, count));
    return skip_blanks(p + count, line_end);
}

const uint8_t* zarn_read_length_fast(const uint8_t* p, const uint8_t* line_end, double limit, double* length) {
    const word_digit_run whole = read_digit_words({p, 0, 0}, line_end, max_length_whole_digits);
    if (whole.digits == 0 || whole.digits > max_length_whole_digits) return nullptr;
    word_digit_run number = whole;
    unsigned fraction_digits = 0;
    if (whole.next < line_end && *whole.next == '.') {
        number = read_digit_words({whole.next + 1, whole.value, whole.digits}, line_end, max_length_digits);
        fraction_digits = number.digits - whole.digits;
        // "100." and longer fractions are left to the scanner.
        if (fraction_digits == 0 || fraction_digits > max_length_fraction_digits) return nullptr;
        if (number.digits > max_length_digits) return nullptr;
    }
    if (number.next < line_end && (*number.next | 0x20) == 'e') return nullptr;
    if (number.value > exact_integer_limit) return nullptr;
    // Both operands are exact, so the one division rounds correctly.
    const double value = static_cast<double>(number.value) / exact_powers_of_ten_f64[fraction_digits];
    if (value > limit) return nullptr;
    *length = value;
    return skip_blanks(number.next, line_end);
}

void zarn_cut_fields_fast(const uint8_t* p, const uint8_t* line_end, zarn_span* const* fields, int count) {
    int field = 0;
    const uint8_t* start = p;
    for (const uint8_t* block = p; block < line_end; block += 32) {
        // Past the line end the block holds zeros, never a comma.
        uint32_t commas = simd::eq_mask32(simd::load32_bounded(block, line_end), ',');
        for (; commas != 0; commas &= commas - 1) {
            const uint8_t* comma = block + __builtin_ctz(commas);
            *fields[field] = span_between(start, comma);
            if (++field == count) return;
            start = comma + 1;
        }
    }
    *fields[field] = span_between(start, line_end);
}

bool zarn_is_plain_edge_sets(const zarn_span& edge_sets) {
    if (edge_sets.length != 7) return false;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(edge_sets.data);
    return is_digit(s[0]) && s[1] == ':' && is_digit(s[2]) && s[3] == '|' && is_digit(s[4]) && s[5] == ':' &&
           is_digit(s[6]);
}

}  // namespace zarn

#endif  // ZARN_FAST_PATHS
