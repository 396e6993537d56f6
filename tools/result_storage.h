// Caller storage for one parse: a result record whose arrays are large enough
// for any text of a given size, so that nothing a text holds is cut off.
#pragma once

#include <string_view>
#include <vector>

#include "zarn.h"

namespace zarn_tool {

class result_storage {
public:
    // Sizes every array for `text`; the record starts zeroed.
    explicit result_storage(std::string_view text);

    // Parses `text` (the one given to the constructor) into `result`.
    void parse(std::string_view text, uint32_t flags);

    zarn_result result{};

private:
    void attach_arrays();

    std::vector<zarn_break> breaks_;
    std::vector<uint32_t> combo_colours_;
    std::vector<zarn_timing_point> timing_points_;
    std::vector<zarn_hit_object> hit_objects_;
    std::vector<zarn_slider> sliders_;
    std::vector<zarn_curve_segment> curve_segments_;
    std::vector<zarn_curve_point> curve_points_;
    std::vector<double> velocity_presets_;
};

}  // namespace zarn_tool
