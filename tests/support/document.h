// Parses a document placed on a guard buffer into a result record whose
// arrays have the given capacities. Every document-level test goes through
// this, so any read past the end of a text crashes.
#pragma once

#include <string_view>
#include <vector>

#include "support/guard_buffer.h"
#include "zarn.h"

namespace zarn_test {

struct capacities {
    size_t breaks = 64;
    size_t combo_colours = 64;
    size_t timing_points = 256;
    size_t hit_objects = 1024;
    size_t sliders = 1024;
    size_t curve_segments = 1024;
    size_t curve_points = 4096;
    size_t velocity_presets = 16;
};

class parsed_document {
public:
    explicit parsed_document(std::string_view text, uint32_t flags = ZARN_PARSE_ALL_SECTIONS,
                             capacities caps = {}, const zarn_result* initial = nullptr)
        : text_(text),
          breaks(caps.breaks),
          combo_colours(caps.combo_colours),
          timing_points(caps.timing_points),
          hit_objects(caps.hit_objects),
          sliders(caps.sliders),
          curve_segments(caps.curve_segments),
          curve_points(caps.curve_points),
          velocity_presets(caps.velocity_presets) {
        if (initial != nullptr) result = *initial;
        attach(result.breaks, result.breaks_count, breaks);
        attach(result.combo_colours, result.combo_colours_count, combo_colours);
        attach(result.timing_points, result.timing_points_count, timing_points);
        attach(result.hit_objects, result.hit_objects_count, hit_objects);
        attach(result.sliders, result.sliders_count, sliders);
        attach(result.curve_segments, result.curve_segments_count, curve_segments);
        attach(result.curve_points, result.curve_points_count, curve_points);
        attach(result.velocity_presets, result.velocity_presets_count, velocity_presets);
        zarn_options options{};
        options.flags = flags;
        zarn_engine_v2()->parse(text_.data(), text_.size(), &result, options);
    }

    // The text as the engine saw it, for checking that spans point into it.
    const guard_buffer& text() const { return text_; }
    std::string_view span(const zarn_span& s) const { return {s.data, static_cast<size_t>(s.length)}; }
    bool points_into_text(const zarn_span& s) const {
        return s.length == 0 ? true
                             : s.data >= text_.data() && s.data + s.length <= text_.data() + text_.size();
    }

    zarn_result result{};
    std::vector<zarn_break> breaks;
    std::vector<uint32_t> combo_colours;
    std::vector<zarn_timing_point> timing_points;
    std::vector<zarn_hit_object> hit_objects;
    std::vector<zarn_slider> sliders;
    std::vector<zarn_curve_segment> curve_segments;
    std::vector<zarn_curve_point> curve_points;
    std::vector<double> velocity_presets;

private:
    template <typename T>
    static void attach(T*& pointer, uint64_t& count, std::vector<T>& storage) {
        pointer = storage.empty() ? nullptr : storage.data();
        count = storage.size();
    }

    guard_buffer text_;
};

}  // namespace zarn_test
