// Field-by-field comparison of two results of the same text: every setting,
// span, count word and counter, and every stored element of the arrays by its
// fields (padding is not compared). Reals compare bit for bit, spans by
// length and pointer (both parses read the same buffer).
#pragma once

#include <cstring>
#include <string>

#include "zarn_fields.h"
#include "zarn.h"

namespace zarn_test {

struct result_difference {
    std::string where;  // empty when the results agree
    bool none() const { return where.empty(); }
};

namespace comparison_detail {

template <typename T>
bool same(const T& a, const T& b) {
    return a == b;
}
inline bool same(const float& a, const float& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same(const double& a, const double& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same(const zarn_span& a, const zarn_span& b) { return a.length == b.length && a.data == b.data; }

#define ZARN_COMPARE_FIELD(a, b, field, where)                     \
    if (!comparison_detail::same((a).field, (b).field)) return where + #field
// One field of the lists in result_fields.h, between `a` and `b` at `at`.
#define ZARN_COMPARE_ELEMENT_FIELD(at, field, view) ZARN_COMPARE_FIELD(a, b, field, at);

inline std::string compare_element(const zarn_break& a, const zarn_break& b, const std::string& at) {
    ZARN_BREAK_FIELDS(ZARN_COMPARE_ELEMENT_FIELD, at)
    return {};
}
inline std::string compare_element(const uint32_t& a, const uint32_t& b, const std::string& at) {
    return a == b ? std::string{} : at + "colour";
}
inline std::string compare_element(const double& a, const double& b, const std::string& at) {
    return same(a, b) ? std::string{} : at + "value";
}
inline std::string compare_element(const zarn_timing_point& a, const zarn_timing_point& b, const std::string& at) {
    ZARN_TIMING_POINT_FIELDS(ZARN_COMPARE_ELEMENT_FIELD, at)
    return {};
}
inline std::string compare_element(const zarn_hit_object& a, const zarn_hit_object& b, const std::string& at) {
    ZARN_HIT_OBJECT_FIELDS(ZARN_COMPARE_ELEMENT_FIELD, at)
    return {};
}
inline std::string compare_element(const zarn_slider& a, const zarn_slider& b, const std::string& at) {
    ZARN_SLIDER_FIELDS(ZARN_COMPARE_ELEMENT_FIELD, at)
    return {};
}
inline std::string compare_element(const zarn_curve_segment& a, const zarn_curve_segment& b, const std::string& at) {
    ZARN_CURVE_SEGMENT_FIELDS(ZARN_COMPARE_ELEMENT_FIELD, at)
    return {};
}
inline std::string compare_element(const zarn_curve_point& a, const zarn_curve_point& b, const std::string& at) {
    ZARN_CURVE_POINT_FIELDS(ZARN_COMPARE_ELEMENT_FIELD, at)
    return {};
}

// The count words first, then the elements they cover.
template <typename T>
std::string compare_array(const T* a, uint64_t a_count, const T* b, uint64_t b_count, const char* name) {
    if (a_count != b_count) return std::string(name) + "_count";
    for (uint64_t i = 0; i < a_count; ++i) {
        std::string difference = compare_element(a[i], b[i], std::string(name) + "[" + std::to_string(i) + "].");
        if (!difference.empty()) return difference;
    }
    return {};
}

inline std::string compare_settings(const zarn_result& a, const zarn_result& b) {
    const std::string at;
    ZARN_SETTINGS_FIELDS(ZARN_COMPARE_ELEMENT_FIELD, at)
    ZARN_COMPARE_FIELD(a, b, dropped_records, at);
    ZARN_COMPARE_FIELD(a, b, ignored_event_lines, at);
    return {};
}

#undef ZARN_COMPARE_ELEMENT_FIELD
#undef ZARN_COMPARE_FIELD

}  // namespace comparison_detail

// Everything but the counters of hit object lines, with `a` the fast build
// and `b` the general one: lines may move from the slow to the fast counter,
// and a line whose hit sound a zero byte follows is counted by the fast
// build before it is rejected, never by the general one. So `a` counts at
// least the lines `b` counts, and no more extra lines than it rejected.
inline result_difference compare_results(const zarn_result& a, const zarn_result& b) {
    using namespace comparison_detail;
    std::string where = compare_settings(a, b);
    const uint64_t a_lines = uint64_t{a.fast_hit_objects} + a.slow_hit_objects;
    const uint64_t b_lines = uint64_t{b.fast_hit_objects} + b.slow_hit_objects;
    if (where.empty() && (a_lines < b_lines || a_lines - b_lines > a.dropped_records)) {
        where = "fast_hit_objects + slow_hit_objects";
    }
    // Every caller array in the order of the record; the first difference counts.
#define ZARN_COMPARE_ARRAY(unused, name, ...) \
    if (where.empty()) where = compare_array(a.name, a.name##_count, b.name, b.name##_count, #name);
    ZARN_CALLER_ARRAYS(ZARN_COMPARE_ARRAY, -)
#undef ZARN_COMPARE_ARRAY
    return {where};
}

}  // namespace zarn_test
