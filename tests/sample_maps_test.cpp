// Whole sample beatmaps of tests/data against the records that
// make_sample_maps.py worked out for them from the objects it generated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/document.h"
#include "support/read_file.h"

namespace {

using zarn_test::parsed_document;

using zarn_test::read_file;

// Joins ZARN_SOURCE_DIR with tests/data/ and the given name. The macro must expand to something
// std::string can be built from.
std::string data_path(const std::string& name) { return std::string(ZARN_SOURCE_DIR) + "/tests/data/" + name; }

// A span of the expected file: absent, or a text (possibly empty).
using expected_text = std::optional<std::string>;

// A token of exactly "~" means the span is absent. Any other token has its first character
// dropped, so a one-character token other than "~" gives an empty text. This keeps "absent" and
// "empty" apart.
expected_text parse_span(const std::string& token) {
    if (token == "~") return std::nullopt;
    return token.substr(1);
}

// The fields are in the order they appear on an "object" line of the expected file, so the braced
// list in read_expected fills them positionally.
struct expected_object {
    float x, y;
    int32_t type, hit_sound;
    double time, end_time;
    int32_t slider_index;
    int new_combo, combo_skip;
    expected_text hit_sample;
};

// curve_type is only the first character of its token. It is compared against the stored byte
// after a cast to uint8_t.
struct expected_slider {
    int32_t first_point, point_count, first_segment, segment_count, slides;
    char curve_type;
    double length;
    expected_text edge_sounds, edge_sets;
};

// The fields are filled in "segment" line order. has_degree is kept as an int and compared
// directly with the stored flag.
struct expected_segment {
    char curve_type;
    uint32_t degree;
    int has_degree;
    int32_t first_point, point_count;
};

// version stays 0 unless a "version" line was read, and SetUp relies on that to detect a missing
// .expected file. The counts come from the "totals" line and the lists from the record lines, in
// file order.
struct expected_records {
    int32_t version = 0;
    size_t objects = 0, sliders = 0, segments = 0, points = 0;
    uint32_t lines_read = 0, dropped = 0;
    std::vector<expected_object> object_list;
    std::vector<expected_slider> slider_list;
    std::vector<expected_segment> segment_list;
    std::vector<zarn_curve_point> point_list;
};

// The strto* calls are made without an end pointer, so a token that does not parse silently
// becomes 0 rather than failing the test.
float to_float(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
double to_double(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
int32_t to_int(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }

// Reads the file line by line and splits each line on whitespace. Empty lines and lines whose
// first word is "#" are skipped, and unrecognised keywords are ignored. Record words are indexed
// without a count check, so each record line must carry all of its words. Records are appended in
// file order, so list index i is compared with stored record i.
expected_records read_expected(const std::string& path) {
    expected_records e;
    std::istringstream lines(read_file(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0] == "#") continue;
        if (w[0] == "version") {
            e.version = to_int(w[1]);
        } else if (w[0] == "totals") {
            e.objects = to_int(w[1]);
            e.sliders = to_int(w[2]);
            e.segments = to_int(w[3]);
            e.points = to_int(w[4]);
            e.lines_read = to_int(w[5]);
            e.dropped = to_int(w[6]);
        } else if (w[0] == "object") {
            // parse_span on the last word keeps an absent hit sample distinct from an empty one.
            e.object_list.push_back({to_float(w[1]), to_float(w[2]), to_int(w[3]), to_int(w[4]), to_double(w[5]),
                                     to_double(w[6]), to_int(w[7]), to_int(w[8]), to_int(w[9]), parse_span(w[10])});
        } else if (w[0] == "slider") {
            e.slider_list.push_back({to_int(w[1]), to_int(w[2]), to_int(w[3]), to_int(w[4]), to_int(w[5]), w[6][0],
                                     to_double(w[7]), parse_span(w[8]), parse_span(w[9])});
        } else if (w[0] == "segment") {
            e.segment_list.push_back({w[1][0], static_cast<uint32_t>(to_int(w[2])), to_int(w[3]), to_int(w[4]),
                                      to_int(w[5])});
        } else if (w[0] == "point") {
            e.point_list.push_back({to_float(w[1]), to_float(w[2])});
        }
    }
    return e;
}

// A stored span as the expected file writes it.
expected_text text_of(const zarn_span& span) {
    // A null data pointer stands for an absent span. A non-null pointer with length 0 becomes an
    // empty string, which compares unequal to nullopt.
    if (span.data == nullptr) return std::nullopt;
    return std::string(span.data, span.length);
}

// The four counts are ASSERTed first so the loops below never index past the stored arrays. The
// expected object list is also required to match its own totals line.
void compare(const parsed_document& got, const expected_records& want) {
    const zarn_result& r = got.result;
    ASSERT_EQ(r.hit_objects_count, want.objects);
    ASSERT_EQ(r.sliders_count, want.sliders);
    ASSERT_EQ(r.curve_segments_count, want.segments);
    ASSERT_EQ(r.curve_points_count, want.points);
    ASSERT_EQ(want.object_list.size(), want.objects);
    EXPECT_EQ(r.format_version, want.version);
    // Every hit-object line is counted either as fast or as slow, so their sum is the number of
    // lines read.
    EXPECT_EQ(r.fast_hit_objects + r.slow_hit_objects, want.lines_read);
    for (size_t i = 0; i < want.objects; ++i) {
        // SCOPED_TRACE tags each failure with the index of the record being compared.
        SCOPED_TRACE("object " + std::to_string(i));
        const zarn_hit_object& o = got.hit_objects[i];
        const expected_object& e = want.object_list[i];
        EXPECT_EQ(o.x, e.x);
        EXPECT_EQ(o.y, e.y);
        EXPECT_EQ(o.type, e.type);
        EXPECT_EQ(o.hit_sound, e.hit_sound);
        EXPECT_EQ(o.time, e.time);
        EXPECT_EQ(o.end_time, e.end_time);
        EXPECT_EQ(o.slider_index, e.slider_index);
        EXPECT_EQ(o.new_combo, e.new_combo);
        EXPECT_EQ(o.combo_skip, e.combo_skip);
        EXPECT_EQ(text_of(o.hit_sample), e.hit_sample);
        // HasFailure sees every failure so far in the test, including the version and line-count
        // checks above. The first mismatch therefore ends the comparison instead of cascading
        // through later records.
        if (::testing::Test::HasFailure()) return;
    }
    for (size_t i = 0; i < want.sliders; ++i) {
        SCOPED_TRACE("slider " + std::to_string(i));
        const zarn_slider& s = got.sliders[i];
        const expected_slider& e = want.slider_list[i];
        EXPECT_EQ(s.first_point, e.first_point);
        EXPECT_EQ(s.point_count, e.point_count);
        EXPECT_EQ(s.first_segment, e.first_segment);
        EXPECT_EQ(s.segment_count, e.segment_count);
        EXPECT_EQ(s.slides, e.slides);
        EXPECT_EQ(s.curve_type, static_cast<uint8_t>(e.curve_type));
        // Lengths are compared for exact equality, so the expected file must hold the value
        // exactly as the parser produces it.
        EXPECT_EQ(s.length, e.length);
        EXPECT_EQ(text_of(s.edge_sounds), e.edge_sounds);
        EXPECT_EQ(text_of(s.edge_sets), e.edge_sets);
        if (::testing::Test::HasFailure()) return;
    }
    for (size_t i = 0; i < want.segments; ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const zarn_curve_segment& s = got.curve_segments[i];
        const expected_segment& e = want.segment_list[i];
        EXPECT_EQ(s.curve_type, static_cast<uint8_t>(e.curve_type));
        EXPECT_EQ(s.degree, e.degree);
        EXPECT_EQ(s.has_degree, e.has_degree);
        EXPECT_EQ(s.first_point, e.first_point);
        EXPECT_EQ(s.point_count, e.point_count);
        if (::testing::Test::HasFailure()) return;
    }
    for (size_t i = 0; i < want.points; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(got.curve_points[i].x, want.point_list[i].x);
        EXPECT_EQ(got.curve_points[i].y, want.point_list[i].y);
        if (::testing::Test::HasFailure()) return;
    }
}

// Each parameter is a base name that selects a .beatmap file and its .expected file.
class SampleMaps : public testing::TestWithParam<const char*> {
protected:
    // Both files are read before either check. A zero version proves the expected file gave
    // nothing usable, and empty text means the beatmap was not found.
    void SetUp() override {
        name_ = GetParam();
        want_ = read_expected(data_path(name_ + ".expected"));
        text_ = read_file(data_path(name_ + ".beatmap"));
        ASSERT_NE(want_.version, 0) << "missing " << name_ << ".expected";
        ASSERT_FALSE(text_.empty()) << "missing " << name_ << ".beatmap";
    }
    std::string name_;
    expected_records want_;
    std::string text_;
};

// Parses only the hit-objects section. Only this test also checks how many records were dropped.
TEST_P(SampleMaps, HitObjectsAloneGiveTheExpectedRecords) {
    const parsed_document got(text_, ZARN_PARSE_HIT_OBJECTS);
    compare(got, want_);
    EXPECT_EQ(got.result.dropped_records, want_.dropped);
}

// The other sections are read too and leave the hit objects as they were.
TEST_P(SampleMaps, EverySectionRead) {
    // Parses with every section enabled and requires the same hit-object records. The dropped
    // count is not checked here.
    const parsed_document got(text_, ZARN_PARSE_ALL_SECTIONS);
    compare(got, want_);
}

// Each name must have a matching .beatmap and .expected pair in tests/data.
INSTANTIATE_TEST_SUITE_P(Maps, SampleMaps,
                         testing::Values("standard_v14", "mania_v12", "segmented_v128", "classic_v3"));

}  // namespace
