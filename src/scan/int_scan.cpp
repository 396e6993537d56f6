// The integer scanners: one syntax (optional sign, digits) and one range
// (magnitude at most 2147483647) for every integer of the format.
#include "scan/int_scan.h"

#include <cstring>

#include "base/config.h"
#include "base/lines.h"
#include "scan/blanks.h"
#include "scan/magnitude.h"
#include "simd/attributes.h"
#include "simd/swar.h"

namespace zarn {

namespace {

struct signed_magnitude {
    const uint8_t* next;  // after the digits
    uint64_t magnitude;
    bool negative;
    bool ok;  // a digit was read and the magnitude did not overflow
    bool overflow;
};

// Optional '+' or '-' directly followed by digits, at a non-blank `p`.
signed_magnitude read_signed_magnitude(const uint8_t* p, const uint8_t* end) {
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
#if ZARN_FAST_PATHS
    // Up to seven digits from one word; longer runs take the digit by digit
    // rule below, which watches for overflow.
    const uint64_t word = load_word(p, end);
    const unsigned digits = leading_digits(word);
    if (digits < 8) return {p + digits, digits != 0 ? digits_value(word, digits) : 0, negative, digits != 0, false};
#endif
    const digit_run run = read_digit_run(p, end);
    if (run.overflow) return {p, run.magnitude, negative, false, true};
    return {run.next, run.magnitude, negative, run.any, false};
}

#if ZARN_FAST_PATHS
// The common case of zarn_scan_int: no blank before the number and one to
// seven digits, which can neither overflow nor leave the range. Returns null
// when the case does not apply.
ZARN_ALWAYS_INLINE const uint8_t* scan_short_int(const uint8_t* p, const uint8_t* end, int64_t* out) {
    if (p >= end || *p <= 0x20) return nullptr;
    const bool negative = *p == '-';
    p += (*p == '-') | (*p == '+');
    const uint64_t word = load_word(p, end);
    const unsigned digits = leading_digits(word);
    if (digits - 1 >= 7) return nullptr;
    const int64_t value = static_cast<int64_t>(digits_value(word, digits));
    *out = negative ? -value : value;
    return skip_blanks(p + digits, end);
}
#endif

ZARN_NOINLINE const uint8_t* scan_int_general(const uint8_t* p, const uint8_t* end, int64_t* out) {
    const uint8_t* const start = skip_blanks(p, end);
    if (start == end) return p;
    const signed_magnitude number = read_signed_magnitude(start, end);
    if (number.overflow || (number.ok && number.magnitude > static_cast<uint64_t>(INT64_MAX))) {
        *out = number.negative ? INT64_MIN : INT64_MAX;
        return p;
    }
    if (!number.ok) return p;
    const int64_t magnitude = static_cast<int64_t>(number.magnitude);
    *out = number.negative ? -magnitude : magnitude;
    if (number.magnitude > max_int_magnitude) return p;
    return skip_blanks(number.next, end);
}

}  // namespace

const uint8_t* zarn_scan_int(const uint8_t* p, const uint8_t* end, int64_t* out) {
#if ZARN_FAST_PATHS
    if (const uint8_t* next = scan_short_int(p, end, out)) return next;
#endif
    return scan_int_general(p, end, out);
}

zarn_int_field zarn_parse_int_field(size_t length, const uint8_t* text) {
    const uint8_t* const end = text + length;
    const uint8_t* const start = skip_blanks(text, end);
    if (start == end) return {false, 0};
    const signed_magnitude number = read_signed_magnitude(start, end);
    if (!number.ok || number.magnitude > max_int_magnitude) return {false, 0};
    if (skip_blanks(number.next, end) != end) return {false, 0};
    const int32_t magnitude = static_cast<int32_t>(number.magnitude);
    return {true, number.negative ? -magnitude : magnitude};
}

namespace {

// digit ':' digit ':' digit ':' digit ':' in the eight bytes at `text`, the
// most common hit sample.
bool is_four_digit_colon_list(const uint8_t* text) {
#if ZARN_FAST_PATHS
    uint64_t word;
    std::memcpy(&word, text, 8);
    constexpr uint64_t odd_bytes = 0xFF00FF00FF00FF00;
    constexpr uint64_t lane_tops = 0x8000800080008000;
    if ((word & odd_bytes) != 0x3A003A003A003A00) return false;
    // The even bytes as 16-bit lanes; adding 0x8000 - c sets a lane's top bit
    // exactly when the byte is at least c, and no lane carries into the next.
    const uint64_t even = word & ~odd_bytes;
    const uint64_t at_least_0 = even + 0x0001000100010001 * (0x8000 - '0');
    const uint64_t above_9 = even + 0x0001000100010001 * (0x8000 - '9' - 1);
    return (at_least_0 & ~above_9 & lane_tops) == lane_tops;
#else
    for (int i = 0; i < 8; i += 2) {
        if (!is_digit(text[i]) || text[i + 1] != ':') return false;
    }
    return true;
#endif
}

bool check_colon_list(const uint8_t* p, const uint8_t* end, int wanted_colons) {
    int colons = 0;
    for (;;) {
        p = skip_blanks(p, end);
        if (p == end) return false;
        const signed_magnitude number = read_signed_magnitude(p, end);
        if (!number.ok || number.magnitude > max_int_magnitude) return false;
        p = skip_blanks(number.next, end);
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
    if (end - p == 8 && is_four_digit_colon_list(p)) return {8, p, 1};
    const size_t length = static_cast<size_t>(zarn_find_byte(p, end, ',') - p);
    if (!zarn_check_colon_ints(length, p, short_form)) return {0, nullptr, 0};
    return {length, p, 1};
}

}  // namespace zarn
