// One parse of a [HitObjects] body, for the hit object and slider tables:
// the body is parsed through zarn_parse as the only section of a document
// whose header line gives the format version, on a guard buffer, and the
// stored records are read back through the count words of the result.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/document.h"
#include "zarn.h"

namespace zarn_test {

class objects_run {
public:
    explicit objects_run(std::string_view body, int32_t format_version = 14, capacities caps = {})
        : head_("osu file format v" + std::to_string(format_version) + "\n[HitObjects]\n"),
          document_(std::make_unique<parsed_document>(head_ + std::string(body), ZARN_PARSE_HIT_OBJECTS, caps)),
          body_(document_->text().bytes() + head_.size()),
          body_size_(body.size()) {}

    const zarn_result& result() const { return document_->result; }
    // Where the body starts and ends inside the parsed text.
    const char* body() const { return reinterpret_cast<const char*>(body_); }
    const char* body_end() const { return body() + body_size_; }

    std::span<const zarn_hit_object> objects() const {
        return {result().hit_objects, static_cast<size_t>(result().hit_objects_count)};
    }
    std::span<const zarn_slider> sliders() const {
        return {result().sliders, static_cast<size_t>(result().sliders_count)};
    }
    std::span<const zarn_curve_segment> segments() const {
        return {result().curve_segments, static_cast<size_t>(result().curve_segments_count)};
    }
    std::span<const zarn_curve_point> points() const {
        return {result().curve_points, static_cast<size_t>(result().curve_points_count)};
    }
    uint32_t lines_read() const { return result().fast_hit_objects + result().slow_hit_objects; }

    // The text of a span, which must lie inside the body.
    std::string_view text_of(const zarn_span& span) const {
        if (span.length == 0) return {};
        if (span.data < body() || span.data + span.length > body_end()) return "<outside the body>";
        return {span.data, static_cast<size_t>(span.length)};
    }

private:
    std::string head_;
    std::unique_ptr<parsed_document> document_;
    const uint8_t* body_;
    size_t body_size_;
};

// What a span is expected to be: absent ({0, null}), empty at the end of the
// body, or a text inside the body.
struct expected_span {
    enum class kind { absent, empty_at_end, text } what = kind::absent;
    std::string_view content{};

    static expected_span absent() { return {}; }
    static expected_span empty_at_end() { return {kind::empty_at_end, {}}; }
    static expected_span text(std::string_view content) { return {kind::text, content}; }
};

inline std::string describe(const zarn_span& span) {
    if (span.data == nullptr) return "{" + std::to_string(span.length) + ", null}";
    return "{" + std::to_string(span.length) + ", \"" + std::string(span.data, span.length) + "\"}";
}

// Checks a stored span against what is expected of it.
inline bool span_matches(const objects_run& run, const zarn_span& span, const expected_span& expected) {
    switch (expected.what) {
        case expected_span::kind::absent:
            return span.length == 0 && span.data == nullptr;
        case expected_span::kind::empty_at_end:
            return span.length == 0 && span.data == run.body_end();
        case expected_span::kind::text:
            return span.data != nullptr && span.length == expected.content.size() &&
                   run.text_of(span) == expected.content;
    }
    return false;
}

// An expected curve point.
struct point {
    float x, y;
};

// The stored curve points are exactly `expected`, in order.
inline void expect_points(const objects_run& run, const std::vector<point>& expected) {
    ASSERT_EQ(run.points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(run.points()[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ(run.points()[i].y, expected[i].y) << "point " << i;
    }
}

}  // namespace zarn_test
