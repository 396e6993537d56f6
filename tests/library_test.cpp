// The shipped shared library, loaded the way a host loads it: its export
// works and parses a document exactly as the engine linked into the tests.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/guard_buffer.h"
#include "zarn.h"

namespace {

class loaded_library {
public:
    loaded_library() : handle_(dlopen(ZARN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    loaded_library(const loaded_library&) = delete;
    loaded_library& operator=(const loaded_library&) = delete;
    ~loaded_library() {
        if (handle_ != nullptr) dlclose(handle_);
    }

    bool loaded() const { return handle_ != nullptr; }
    const zarn_api* api() const {
        auto entry = reinterpret_cast<const zarn_api* (*)()>(dlsym(handle_, "zarn_engine_v2"));
        return entry == nullptr ? nullptr : entry();
    }

private:
    void* handle_;
};

// One parse into zeroed arrays large enough for the sample.
struct parse_run {
    std::vector<zarn_break> breaks = std::vector<zarn_break>(64);
    std::vector<uint32_t> combo_colours = std::vector<uint32_t>(64);
    std::vector<zarn_timing_point> timing_points = std::vector<zarn_timing_point>(256);
    std::vector<zarn_hit_object> hit_objects = std::vector<zarn_hit_object>(1024);
    std::vector<zarn_slider> sliders = std::vector<zarn_slider>(1024);
    std::vector<zarn_curve_segment> curve_segments = std::vector<zarn_curve_segment>(1024);
    std::vector<zarn_curve_point> curve_points = std::vector<zarn_curve_point>(4096);
    std::vector<double> velocity_presets = std::vector<double>(16);
    zarn_result result{};

    parse_run(const zarn_api* api, const zarn_test::guard_buffer& text) {
        result.breaks = breaks.data();
        result.breaks_count = breaks.size();
        result.combo_colours = combo_colours.data();
        result.combo_colours_count = combo_colours.size();
        result.timing_points = timing_points.data();
        result.timing_points_count = timing_points.size();
        result.hit_objects = hit_objects.data();
        result.hit_objects_count = hit_objects.size();
        result.sliders = sliders.data();
        result.sliders_count = sliders.size();
        result.curve_segments = curve_segments.data();
        result.curve_segments_count = curve_segments.size();
        result.curve_points = curve_points.data();
        result.curve_points_count = curve_points.size();
        result.velocity_presets = velocity_presets.data();
        result.velocity_presets_count = velocity_presets.size();
        zarn_options options{};
        options.flags = ZARN_PARSE_ALL_SECTIONS;
        api->parse(text.data(), text.size(), &result, options);
    }
};

template <typename T>
bool same_elements(const std::vector<T>& a, const std::vector<T>& b, uint64_t count) {
    return std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0;
}

std::string read_sample() {
    std::ifstream file(ZARN_SOURCE_DIR "/samples/sample.osu", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SharedLibrary, ExportsTheApiRecordOfItsOwn) {
    loaded_library library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    const zarn_api* api = library.api();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api, library.api());
    EXPECT_EQ(api->version, 2u);
    EXPECT_NE(api->parse, nullptr);
    // The record comes from the loaded file, not from the engine linked into
    // this program.
    EXPECT_NE(api, zarn_engine_v2());
    Dl_info where{};
    ASSERT_NE(dladdr(api, &where), 0);
    EXPECT_NE(std::string(where.dli_fname).find("libzarn_engine_neon.so"), std::string::npos) << where.dli_fname;
}

TEST(SharedLibrary, ParsesTheSampleLikeTheLinkedEngine) {
    loaded_library library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    const std::string sample = read_sample();
    ASSERT_FALSE(sample.empty());
    const zarn_test::guard_buffer text(sample);
    ASSERT_NE(library.api(), nullptr);

    parse_run shipped(library.api(), text);
    parse_run linked(zarn_engine_v2(), text);

    // Array pointers differ between the runs; everything else, spans into
    // the shared text included, must be byte for byte the same.
    zarn_result& a = shipped.result;
    zarn_result& b = linked.result;
    a.breaks = b.breaks;
    a.combo_colours = b.combo_colours;
    a.timing_points = b.timing_points;
    a.hit_objects = b.hit_objects;
    a.sliders = b.sliders;
    a.curve_segments = b.curve_segments;
    a.curve_points = b.curve_points;
    a.velocity_presets = b.velocity_presets;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_TRUE(same_elements(shipped.breaks, linked.breaks, b.breaks_count));
    EXPECT_TRUE(same_elements(shipped.combo_colours, linked.combo_colours, b.combo_colours_count));
    EXPECT_TRUE(same_elements(shipped.timing_points, linked.timing_points, b.timing_points_count));
    EXPECT_TRUE(same_elements(shipped.hit_objects, linked.hit_objects, b.hit_objects_count));
    EXPECT_TRUE(same_elements(shipped.sliders, linked.sliders, b.sliders_count));
    EXPECT_TRUE(same_elements(shipped.curve_segments, linked.curve_segments, b.curve_segments_count));
    EXPECT_TRUE(same_elements(shipped.curve_points, linked.curve_points, b.curve_points_count));
    EXPECT_TRUE(same_elements(shipped.velocity_presets, linked.velocity_presets, b.velocity_presets_count));
}

}  // namespace
