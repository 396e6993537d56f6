#include "result_storage.h"

#include <algorithm>

namespace zarn_tool {

namespace {

template <typename T>
void grow(std::vector<T>& storage, size_t needed, T*& pointer, uint64_t& count) {
    if (storage.size() < needed) storage.resize(needed);
    pointer = storage.data();
    count = storage.size();
}

template <typename T>
size_t storage_bytes(const std::vector<T>& storage) {
    return storage.size() * sizeof(T);
}

}  // namespace

// Every line ends at a CR or an LF (or the text end), so this bounds the
// number of lines and with it the records of every one-record-per-line array.
text_extent text_extent::of(std::string_view text) {
    const size_t ends = static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                                          [](char c) { return c == '\r' || c == '\n'; }));
    return {text.size(), ends + 1, text.size()};
}

// One hit object, slider, timing point, break or colour per line always
// fits; a curve point takes at least four bytes ("|x:y") and a segment
// record closes at a point or at the end of its slider's line; a
// VelocityPresets list lives on one line and every entry takes at least a
// digit and a comma (the defaults need three).
void result_storage::fit(const text_extent& extent) {
    const size_t points = extent.bytes / 4 + 1;
    fresh_ = zarn_result{};
    grow(breaks_, extent.lines, fresh_.breaks, fresh_.breaks_count);
    grow(combo_colours_, extent.lines, fresh_.combo_colours, fresh_.combo_colours_count);
    grow(timing_points_, extent.lines, fresh_.timing_points, fresh_.timing_points_count);
    grow(hit_objects_, extent.lines, fresh_.hit_objects, fresh_.hit_objects_count);
    grow(sliders_, extent.lines, fresh_.sliders, fresh_.sliders_count);
    grow(curve_segments_, points + extent.lines, fresh_.curve_segments, fresh_.curve_segments_count);
    grow(curve_points_, points, fresh_.curve_points, fresh_.curve_points_count);
    grow(velocity_presets_, extent.longest_line / 2 + 3, fresh_.velocity_presets, fresh_.velocity_presets_count);
}

const zarn_result& result_storage::parse(std::string_view text, uint32_t flags) {
    fit(text_extent::of(text));
    result_ = fresh_;
    zarn_engine_v2()->parse(text.data(), text.size(), &result_, zarn_options{flags, {0, 0}});
    return result_;
}

size_t result_storage::bytes() const {
    return storage_bytes(breaks_) + storage_bytes(combo_colours_) + storage_bytes(timing_points_) +
           storage_bytes(hit_objects_) + storage_bytes(sliders_) + storage_bytes(curve_segments_) +
           storage_bytes(curve_points_) + storage_bytes(velocity_presets_);
}

}  // namespace zarn_tool
