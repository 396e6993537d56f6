// Runs [HitObjects] sections straight through zarn_parse_hit_objects, each
// body on its own guard buffer, the way the document walk hands them over:
// one set of running counts for all sections, the time offset of the format
// version, and the count words written when the parse ends.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sections/hit_objects/counts.h"
#include "sections/hit_objects/line_walk.h"
#include "support/document.h"
#include "support/guard_buffer.h"
#include "zarn.h"

namespace zarn_test {

// Only the arrays of the hit object section are handed over.
class parsed_sections : public caller_arrays {
public:
    explicit parsed_sections(int32_t format_version, capacities caps = {})
        : caller_arrays(hit_object_arrays_only(caps)) {
        result.format_version = format_version;
        hand_to(result);
    }

    // Parses one section body; returns where the parser stopped, as an
    // offset into the body.
    size_t parse(std::string_view body) {
        texts_.push_back(std::make_unique<guard_buffer>(body));
        const guard_buffer& text = *texts_.back();
        const int32_t time_offset = result.format_version <= 4 ? 24 : 0;
        const uint8_t* stop = zarn::zarn_parse_hit_objects(&result, &counts, text.bytes(), text.end(), time_offset);
        return static_cast<size_t>(stop - text.bytes());
    }

    // The end of the parse: count words receive the running counts.
    void finish() {
        result.hit_objects_count = counts.hit_objects;
        result.sliders_count = counts.sliders;
        result.curve_segments_count = counts.curve_segments;
        result.curve_points_count = counts.curve_points;
    }

    zarn_result result{};
    zarn::zarn_hit_object_counts counts{};

private:
    // No room in the arrays that sections other than [HitObjects] fill.
    static capacities hit_object_arrays_only(capacities caps) {
#define ZARN_TEST_OTHER_SECTIONS(unused, name, element, sections, number) \
    if ((sections) != ZARN_PARSE_HIT_OBJECTS) caps.name = 0;
        ZARN_CALLER_ARRAYS(ZARN_TEST_OTHER_SECTIONS, -)
#undef ZARN_TEST_OTHER_SECTIONS
        return caps;
    }

    std::vector<std::unique_ptr<guard_buffer>> texts_;
};

// One section body parsed on its own.
struct parsed_section : parsed_sections {
    parsed_section(std::string_view body, int32_t format_version = 14, capacities caps = {})
        : parsed_sections(format_version, caps) {
        stop = parse(body);
        finish();
    }
    size_t stop = 0;
};

}  // namespace zarn_test
