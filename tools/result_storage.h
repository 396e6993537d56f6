// Caller storage for the tools: a result record and arrays large enough for
// any text up to a given extent, so that nothing a text holds is cut off.
// `zarn dump` sizes it for one text, each `zarn check` worker grows it to the
// largest text it meets, and the bench sizes it once for the whole corpus.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "zarn.h"

namespace zarn_tool {

// What the arrays must hold room for.
struct text_extent {
    size_t bytes = 0;         // of the largest text
    size_t lines = 0;         // of the text with the most lines
    size_t longest_line = 0;  // bytes

    // The extent of one text; its size bounds its longest line.
    static text_extent of(std::string_view text);
};

class result_storage {
public:
    result_storage() = default;
    explicit result_storage(const text_extent& extent) { fit(extent); }

    // Grows every array to fit `extent`; none ever shrinks.
    void fit(const text_extent& extent);

    // The record a host hands over: every field 0, every array with its
    // storage and full capacity. Copying it restores the capacities.
    const zarn_result& fresh_result() const { return fresh_; }

    // Fits the arrays to `text`, parses it with the linked engine and
    // returns the result, which stays valid until the next call.
    const zarn_result& parse(std::string_view text, uint32_t flags);

    size_t bytes() const;

private:
    std::vector<zarn_break> breaks_;
    std::vector<uint32_t> combo_colours_;
    std::vector<zarn_timing_point> timing_points_;
    std::vector<zarn_hit_object> hit_objects_;
    std::vector<zarn_slider> sliders_;
    std::vector<zarn_curve_segment> curve_segments_;
    std::vector<zarn_curve_point> curve_points_;
    std::vector<double> velocity_presets_;
    zarn_result fresh_{};
    zarn_result result_{};
};

}  // namespace zarn_tool
