#include "result_storage.h"

#include <algorithm>

namespace zarn_tool {

namespace {

// Every line ends at a CR or an LF (or the text end), so this bounds the
// number of lines and with it the records of every one-record-per-line array.
size_t line_bound(std::string_view text) {
    return 1 + static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                                 [](char c) { return c == '\r' || c == '\n'; }));
}

template <typename T>
void attach(T*& pointer, uint64_t& count, std::vector<T>& storage) {
    pointer = storage.data();
    count = storage.size();
}

}  // namespace

result_storage::result_storage(std::string_view text) {
    const size_t lines = line_bound(text);
    // A curve point takes at least four bytes ("|x:y"); a segment record
    // closes at a point or at the end of its slider's line.
    const size_t points = text.size() / 4 + 1;
    breaks_.resize(lines);
    combo_colours_.resize(lines);
    timing_points_.resize(lines);
    hit_objects_.resize(lines);
    sliders_.resize(lines);
    curve_segments_.resize(points + lines);
    curve_points_.resize(points);
    // Each preset takes at least one digit and a comma; three defaults.
    velocity_presets_.resize(text.size() / 2 + 3);
}

void result_storage::attach_arrays() {
    attach(result.breaks, result.breaks_count, breaks_);
    attach(result.combo_colours, result.combo_colours_count, combo_colours_);
    attach(result.timing_points, result.timing_points_count, timing_points_);
    attach(result.hit_objects, result.hit_objects_count, hit_objects_);
    attach(result.sliders, result.sliders_count, sliders_);
    attach(result.curve_segments, result.curve_segments_count, curve_segments_);
    attach(result.curve_points, result.curve_points_count, curve_points_);
    attach(result.velocity_presets, result.velocity_presets_count, velocity_presets_);
}

void result_storage::parse(std::string_view text, uint32_t flags) {
    attach_arrays();
    zarn_options options{};
    options.flags = flags;
    zarn_engine_v2()->parse(text.data(), text.size(), &result, options);
}

}  // namespace zarn_tool
