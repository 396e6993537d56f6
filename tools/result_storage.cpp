#include "result_storage.h"

#include <algorithm>

namespace zarn_tool {

namespace {

template <typename T>
void grow(caller_array<T>& array, size_t needed, T*& pointer, uint64_t& count) {
    array.reserve(needed);
    pointer = array.data();
    count = array.capacity();
}

}  // namespace

// Every capacity follows from the shortest text that yields one element,
// so no pass over the text is needed to size the arrays:
//   a hit object "0,0,0,1,0" takes 9 bytes and a line end, and a slider is
//   a hit object;
//   a curve point "|0:0" takes 4 bytes, and a segment closes where the
//   next one starts, at a point, or at the end of its slider's line;
//   a timing point "0,0" takes 3 bytes and a line end;
//   a break "2,0,0" takes 5 bytes and a line end, a colour line more;
//   a velocity preset "0," takes 2 bytes, besides the three defaults.
// A generous capacity costs address space only, never resident memory.
void result_storage::fit(const text_extent& extent) {
    const size_t n = std::max(extent.bytes, fitted_bytes_);
    fitted_bytes_ = n;
    fresh_ = zarn_result{};
    grow(breaks_, (n + 1) / 6 + 1, fresh_.breaks, fresh_.breaks_count);
    grow(combo_colours_, (n + 1) / 6 + 1, fresh_.combo_colours, fresh_.combo_colours_count);
    grow(timing_points_, (n + 1) / 4 + 1, fresh_.timing_points, fresh_.timing_points_count);
    grow(hit_objects_, (n + 1) / 10 + 1, fresh_.hit_objects, fresh_.hit_objects_count);
    grow(sliders_, (n + 1) / 10 + 1, fresh_.sliders, fresh_.sliders_count);
    grow(curve_segments_, n / 4 + (n + 1) / 10 + 2, fresh_.curve_segments, fresh_.curve_segments_count);
    grow(curve_points_, n / 4 + 1, fresh_.curve_points, fresh_.curve_points_count);
    grow(velocity_presets_, n / 2 + 3, fresh_.velocity_presets, fresh_.velocity_presets_count);
}

const zarn_result& result_storage::parse(std::string_view text, uint32_t flags) {
    if (text.size() > fitted_bytes_) fit(text_extent::of(text));
    result_ = fresh_;
    zarn_engine_v2()->parse(text.data(), text.size(), &result_, zarn_options{flags, {0, 0}});
    return result_;
}

size_t result_storage::bytes() const {
    return breaks_.bytes() + combo_colours_.bytes() + timing_points_.bytes() + hit_objects_.bytes() +
           sliders_.bytes() + curve_segments_.bytes() + curve_points_.bytes() + velocity_presets_.bytes();
}

}  // namespace zarn_tool
