// The shipped shared library, loaded the way a host loads it: its export
// works and parses a document exactly as the engine linked into the tests.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/api_run.h"
#include "support/guard_buffer.h"
#include "support/loaded_engine.h"
#include "support/read_file.h"
#include "zarn.h"

namespace {

using zarn_test::api_run;
using zarn_test::loaded_engine;

template <typename T>
bool same_elements(const std::vector<T>& a, const std::vector<T>& b, uint64_t count) {
    return std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0;
}

std::string read_sample() { return zarn_test::read_file(ZARN_SOURCE_DIR "/samples/sample.beatmap"); }

TEST(SharedLibrary, ExportsTheApiRecordOfItsOwn) {
    const loaded_engine library(ZARN_LIBRARY_PATH);
    const zarn_api* api = library.api();
    ASSERT_NE(api, nullptr) << library.error();
    EXPECT_EQ(api, library.entry()());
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
    const loaded_engine library(ZARN_LIBRARY_PATH);
    ASSERT_NE(library.api(), nullptr) << library.error();
    const std::string sample = read_sample();
    ASSERT_FALSE(sample.empty());
    const zarn_test::guard_buffer text(sample);

    api_run shipped(library.api(), text);
    api_run linked(zarn_engine_v2(), text);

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
