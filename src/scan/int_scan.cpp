// The integer scanners: one syntax (optional sign, digits) and one range
// (magnitude at most 2147483647) for every integer of the format.
#include "scan/int_scan.h"

#include <cstring>

#include "scan/blanks.h"
#include "scan/magnitude.h"

namespace zarn {

namespace {

struct signed_magnitude {
    const uint8_t* next;  // after the digits; the start of the sign on failure
    uint64_t magnitude;
    bool negative;
    bool ok;  // a digit was read and the magnitude did not overflow
    bool overflow;
};

// Optional '+' or '-' directly followed by digits, at a non-blank `p`.
signed_magnitude read_signed_magnitude(const uint8_t* p, const uint8_t* end) {
    const uint8_t* q = p;
    const bool negative = q < end && *q == '-';
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const digit_run run = read_digit_run(q, end);
    if (run.overflow) return {p, run.magnitude, negative, false, true};
    if (!run.any) return {p, 0, negative, false, false};
    return {run.next, run.magnitude, negative, true, false};
}

}  // namespace

const uint8_t* zarn_scan_int(const uint8_t* p, const uint8_t* end, int64_t* out) {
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

zarn_int_field zarn_parse_int_field(const uint8_t* text, size_t length) {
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

// digit ':' digit ':' digit ':' digit ':' in the first eight bytes.
bool is_four_digit_colon_list(const uint8_t* text) {
    for (int i = 0; i < 8; i += 2) {
        if (!is_digit(text[i]) || text[i + 1] != ':') return false;
    }
    return true;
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
    const uint8_t* field_end = p;
    while (field_end < end && *field_end != ',') ++field_end;
    const size_t length = static_cast<size_t>(field_end - p);
    if (!zarn_check_colon_ints(length, p, short_form)) return {0, nullptr, 0};
    return {length, p, 1};
}

zarn_float_pair zarn_digit_pair_to_floats(const uint8_t* window, int a, int b) {
    unsigned first = 0;
    for (int i = 1; i <= a; ++i) first = first * 10 + static_cast<unsigned>(window[i] - '0');
    unsigned second = 0;
    for (int i = a + 2; i < a + 2 + b; ++i) second = second * 10 + static_cast<unsigned>(window[i] - '0');
    return {static_cast<float>(first), static_cast<float>(second)};
}

}  // namespace zarn
