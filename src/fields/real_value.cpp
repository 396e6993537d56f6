/*
 * Reads one real-valued setting in double or single precision. The scanner must consume at least
 * one byte, and everything after the number must be spaces or tabs. An out-of-range value is
 * refused, not clamped.
 */
#include "fields/real_value.h"

#include "base/limits.h"
#include "base/lines.h"
#include "scan/decimal_scan.h"

namespace zarn {

namespace {

bool only_spaces_and_tabs(const uint8_t* p, const uint8_t* end) {
    while (p < end && is_space_or_tab(*p)) ++p;
    // Also true for an empty tail, so a number that ends exactly at the end of the value passes.
    return p == end;
}

}  // namespace

zarn_double_field zarn_parse_double_field(size_t length, const uint8_t* text) {
    if (length == 0) return {false, 0.0};
    const uint8_t* end = text + length;
    double v = 0.0;
    const uint8_t* after = zarn_scan_double(text, end, &v);
    if (after == text) return {false, 0.0};
    // The scanner takes "inf" and "nan" as numbers; a setting does not.
    if (!__builtin_isfinite(v)) return {false, 0.0};
    if (!only_spaces_and_tabs(after, end)) return {false, 0.0};
    // The double limit is tested after scanning, whereas the float reader passes its limit into
    // the scanner.
    if (v < -zarn_real_setting_limit || v > zarn_real_setting_limit) return {false, 0.0};
    return {true, v};
}

zarn_float_field zarn_parse_float_field(size_t length, const uint8_t* text) {
    if (length == 0) return {false, 0.0f};
    const uint8_t* end = text + length;
    float v = 0.0f;
    const uint8_t* after = zarn_scan_float_limited(text, end, &v, zarn_real_setting_limit_f32);
    if (after == text) return {false, 0.0f};
    if (!only_spaces_and_tabs(after, end)) return {false, 0.0f};
    return {true, v};
}

}  // namespace zarn
