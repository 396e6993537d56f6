// The integer scanners: one syntax (optional sign, digits) and one range
// (magnitude at most 2147483647) for every integer of the format.
#include "scan/int_scan.h"

#include "base/config.h"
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
    if constexpr (zarn_fast_paths) {
        // Up to seven digits from one word; longer runs take the digit by
        // digit rule below, which watches for overflow.
        const uint64_t word = load_word(p, end);
        const unsigned digits = leading_digits(word);
        if (digits < 8) return {p + digits, digits != 0 ? digits_value(word, digits) : 0, negative, digits != 0, false};
    }
    const digit_run run = read_digit_run(p, end);
    if (run.overflow) return {p, run.magnitude, negative, false, true};
    return {run.next, run.magnitude, negative, run.any, false};
}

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
    if constexpr (zarn_fast_paths) {
        if (const uint8_t* next = scan_short_int(p, end, out)) return next;
    }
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

}  // namespace zarn
