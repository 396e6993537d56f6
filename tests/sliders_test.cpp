// Slider lines: curve types, points, segments and degrees, slides, length,
// the three text fields and their checks, rollback of rejected lines and the
// full-array rules of sliders, segments and points.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/hit_object_run.h"

namespace {

using zarn_test::capacities;
using zarn_test::describe;
using zarn_test::expected_span;
using zarn_test::objects_run;
using zarn_test::point;
using zarn_test::parsed_document;

// Each case's params are appended right after the last comma, so the third field gives the time
// 3.0 that check_slider_case expects for every accepted slider.
constexpr std::string_view slider_head = "1,2,3,2,0,";

// Expected curve segment: first_point indexes the shared points array, and a segment's count runs
// up to and including the next segment's first point, so neighbouring segments share one point.
struct segment {
    char curve_type;
    uint32_t degree;
    uint8_t has_degree;
    int32_t first_point;
    int32_t point_count;
};

// The parameters after the hit sound's comma of one slider line.
struct slider_case {
    const char* name;
    std::string_view params;
    // 14 is the default; at 128 and above points keep their fractions and letters and degrees
    // start segments.
    int32_t version = 14;
    bool accepted = true;
    char curve_type = 'B';
    std::vector<point> points{};
    std::vector<segment> segments{};
    // Also the stored value when slides are written as 0 or negative.
    int32_t slides = 1;
    double length = 0;
    // absent() is the default for all three text fields, used when the line ends before reaching
    // them.
    expected_span edge_sounds = expected_span::absent();
    expected_span edge_sets = expected_span::absent();
    expected_span hit_sample = expected_span::absent();
};

// Lets gtest print a failing parameter by its name instead of by its bytes.
void PrintTo(const slider_case& c, std::ostream* os) { *os << c.name; }

// A rejected line must leave nothing behind: not even its hit object or the points read before the
// failure, and it counts exactly one dropped record.
void check_rejected(const objects_run& run) {
    EXPECT_TRUE(run.objects().empty());
    EXPECT_TRUE(run.sliders().empty());
    EXPECT_TRUE(run.points().empty());
    EXPECT_TRUE(run.segments().empty());
    EXPECT_EQ(run.result().dropped_records, 1u);
}

// Runs a single-line body, so every accepted slider is slider 0 with its points and segments
// starting at index 0.
void check_slider_case(const slider_case& c) {
    SCOPED_TRACE(c.name);
    const std::string body = std::string(slider_head) + std::string(c.params);
    const objects_run run(body, c.version);
    // The line counts as read whether or not it was accepted.
    EXPECT_EQ(run.lines_read(), 1u);
    if (!c.accepted) return check_rejected(run);

    EXPECT_EQ(run.result().dropped_records, 0u);
    ASSERT_EQ(run.objects().size(), 1u);
    ASSERT_EQ(run.sliders().size(), 1u);
    const zarn_hit_object& o = run.objects()[0];
    const zarn_slider& s = run.sliders()[0];
    // slider_index links the hit object to its entry in the sliders array.
    EXPECT_EQ(o.slider_index, 0);
    EXPECT_EQ(o.time, 3.0);
    EXPECT_EQ(o.end_time, 0.0);
    // The hit sample span belongs to the hit object, while edge sounds and edge sets belong to the
    // slider.
    EXPECT_TRUE(span_matches(run, o.hit_sample, c.hit_sample)) << describe(o.hit_sample);

    EXPECT_EQ(s.curve_type, static_cast<uint8_t>(c.curve_type));
    EXPECT_EQ(s.slides, c.slides);
    EXPECT_EQ(s.length, c.length);
    EXPECT_TRUE(span_matches(run, s.edge_sounds, c.edge_sounds)) << describe(s.edge_sounds);
    EXPECT_TRUE(span_matches(run, s.edge_sets, c.edge_sets)) << describe(s.edge_sets);

    EXPECT_EQ(s.first_point, 0);
    ASSERT_EQ(s.point_count, static_cast<int32_t>(c.points.size()));
    // Compares the whole points array, which for one line is just this slider's points.
    zarn_test::expect_points(run, c.points);

    EXPECT_EQ(s.first_segment, 0);
    ASSERT_EQ(s.segment_count, static_cast<int32_t>(c.segments.size()));
    // Checking the array size as well as segment_count catches segment records left over that no
    // slider claims.
    ASSERT_EQ(run.segments().size(), c.segments.size());
    for (size_t i = 0; i < c.segments.size(); ++i) {
        const zarn_curve_segment& got = run.segments()[i];
        const segment& want = c.segments[i];
        EXPECT_EQ(got.curve_type, static_cast<uint8_t>(want.curve_type)) << "segment " << i;
        EXPECT_EQ(got.degree, want.degree) << "segment " << i;
        EXPECT_EQ(got.has_degree, want.has_degree) << "segment " << i;
        EXPECT_EQ(got.first_point, want.first_point) << "segment " << i;
        EXPECT_EQ(got.point_count, want.point_count) << "segment " << i;
    }
}

class SliderCases : public testing::TestWithParam<slider_case> {};
// One test body serves all four case tables instantiated below.
TEST_P(SliderCases, StoresTheExpectedSlider) { check_slider_case(GetParam()); }

// Path rules: the curve letter must be an upper-case B, C, L or P; points are x:y pairs separated
// by bars, whitespace allowed, and the list must be ended by a comma; coordinates reach at most
// 131072 in magnitude; below version 128 fractions are cut toward zero (1.7 gives 1, -1.5 gives
// -1).
const slider_case path_cases[] = {
    {.name = "two points", .params = "B|100:100|200:50,1,140", .points = {{100, 100}, {200, 50}},
     .length = 140},
    {.name = "every curve letter: C", .params = "C|1:1,1,1", .curve_type = 'C', .points = {{1, 1}},
     .length = 1},
    {.name = "every curve letter: L", .params = "L|1:1,1,1", .curve_type = 'L', .points = {{1, 1}},
     .length = 1},
    {.name = "every curve letter: P", .params = "P|1:1,1,1", .curve_type = 'P', .points = {{1, 1}},
     .length = 1},
    {.name = "no points", .params = "C,1,100", .curve_type = 'C', .length = 100},
    {.name = "unknown letter", .params = "X|1:1,1,100", .accepted = false},
    {.name = "lower-case letter", .params = "b|1:1,1,100", .accepted = false},
    {.name = "no letter", .params = "|1:1,1,100", .accepted = false},
    {.name = "nothing after the hit sound's comma", .params = "", .accepted = false},
    {.name = "letter alone", .params = "B", .accepted = false},
    {.name = "list not ended by a comma", .params = "B|1:1;1,100", .accepted = false},
    {.name = "points with white space", .params = "L| 1 : 2 |\t3:4 ,1,1", .curve_type = 'L',
     .points = {{1, 2}, {3, 4}}, .length = 1},
    {.name = "negative and long coordinates", .params = "L|-5:10|1234:56789,1,1", .curve_type = 'L',
     .points = {{-5, 10}, {1234, 56789}}, .length = 1},
    {.name = "coordinate limit", .params = "L|131072:-131072,1,1", .curve_type = 'L',
     .points = {{131072, -131072}}, .length = 1},
    {.name = "x beyond the limit", .params = "L|131073:0,1,1", .accepted = false},
    {.name = "y beyond the limit", .params = "L|0:131073,1,1", .accepted = false},
    {.name = "comma for a colon", .params = "L|1,2,1,1", .accepted = false},
    {.name = "missing y", .params = "L|1:,1,1", .accepted = false},
    {.name = "empty point", .params = "L||1:1,1,1", .accepted = false},
    {.name = "list ends the line", .params = "L|1:1", .accepted = false},
    {.name = "bar ends the line", .params = "L|1:1|", .accepted = false},
    {.name = "version 14 truncates points", .params = "L|1.7:2.9|-1.5:0,1,1", .curve_type = 'L',
     .points = {{1, 2}, {-1, 0}}, .length = 1},
    {.name = "version 127 truncates points", .params = "L|1.7:2.9,1,1", .version = 127, .curve_type = 'L',
     .points = {{1, 2}}, .length = 1},
    {.name = "version 128 keeps fractions", .params = "L|1.7:2.9,1,1", .version = 128, .curve_type = 'L',
     .points = {{1.7f, 2.9f}}, .length = 1},
};
// Paths, Segments, Tails and EdgeSets name the instantiations in test output.
INSTANTIATE_TEST_SUITE_P(Paths, SliderCases, testing::ValuesIn(path_cases));

// Segment rules: below 128 a degree after the letter is dropped and a letter inside the list
// rejects the line; at 128 a letter or degree makes segments, and a letter in the list also turns
// the leading letter into a segment. Degree 0 rejects in every version and only B takes a degree.
// Trace: "B3|0:0|100:0|L|200:0|300:0" gives B from point 0 with three points, then L from point 2
// with two, inheriting degree 3 with has_degree 0.
const slider_case segment_cases[] = {
    {.name = "letters begin segments above 127", .params = "B3|0:0|100:0|L|200:0|300:0,1,100", .version = 128,
     .points = {{0, 0}, {100, 0}, {200, 0}, {300, 0}},
     .segments = {{'B', 3, 1, 0, 3}, {'L', 3, 0, 2, 2}}, .length = 100},
    {.name = "no letter, no degree: no segments", .params = "B|0:0|100:0,1,100", .version = 128,
     .points = {{0, 0}, {100, 0}}, .length = 100},
    {.name = "a degree alone gives one segment", .params = "B2|0:0|100:0,1,100", .version = 128,
     .points = {{0, 0}, {100, 0}}, .segments = {{'B', 2, 1, 0, 2}}, .length = 100},
    {.name = "version 14 drops the degree", .params = "B2|0:0|100:0,1,100", .points = {{0, 0}, {100, 0}},
     .length = 100},
    {.name = "version 127 drops the degree", .params = "B2|0:0|100:0,1,100", .version = 127,
     .points = {{0, 0}, {100, 0}}, .length = 100},
    {.name = "letter in the list at version 14", .params = "B|0:0|L|1:1,1,100", .accepted = false},
    {.name = "letter in the list at version 127", .params = "B|0:0|L|1:1,1,100", .version = 127,
     .accepted = false},
    {.name = "degree 0 at version 14", .params = "B0|0:0,1,100", .accepted = false},
    {.name = "degree 0 at version 128", .params = "B0|0:0,1,100", .version = 128, .accepted = false},
    {.name = "degree 0 inside the list", .params = "B|0:0|B0|1:1,1,100", .version = 128, .accepted = false},
    {.name = "three segments, degrees carried", .params = "B|0:0|1:1|B4|2:2|C|3:3,1,1", .version = 128,
     .points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
     .segments = {{'B', 0, 0, 0, 3}, {'B', 4, 1, 2, 2}, {'C', 4, 0, 3, 1}}, .length = 1},
    {.name = "segment letter first in the list", .params = "P|L|5:5|6:6,1,1", .version = 128,
     .curve_type = 'P', .points = {{5, 5}, {6, 6}}, .segments = {{'P', 0, 0, 0, 1}, {'L', 0, 0, 0, 2}},
     .length = 1},
    {.name = "degree without points", .params = "B2,1,100", .version = 128, .segments = {{'B', 2, 1, 0, 0}},
     .length = 100},
    {.name = "degree with white space", .params = "B3 |0:0,1,1", .version = 128, .points = {{0, 0}},
     .segments = {{'B', 3, 1, 0, 1}}, .length = 1},
    {.name = "largest degree", .params = "B2147483647|0:0,1,1", .version = 128, .points = {{0, 0}},
     .segments = {{'B', 2147483647u, 1, 0, 1}}, .length = 1},
    {.name = "degree beyond 32 bits", .params = "B2147483648|0:0,1,1", .version = 128, .accepted = false},
    {.name = "degree ends the line", .params = "B2", .version = 128, .accepted = false},
    {.name = "only B carries a degree", .params = "B|0:0|L1|1:1,1,1", .version = 128, .accepted = false},
    {.name = "letter not followed by a bar", .params = "B|0:0|L,1,1", .version = 128, .accepted = false},
    {.name = "letter ends the line", .params = "B|0:0|L", .version = 128, .accepted = false},
    {.name = "letter without its point", .params = "B|0:0|L|,1,1", .version = 128, .accepted = false},
    {.name = "letter after the last point", .params = "B|0:0|L|1:1|C,1,1", .version = 128, .accepted = false},
};
// Cases are registered with the same SliderCases fixture as the path cases.
INSTANTIATE_TEST_SUITE_P(Segments, SliderCases, testing::ValuesIn(segment_cases));

// Slides are required and stored from 1 up to 9000; the length is optional, a negative one becomes
// 0, it may not exceed 131072, an exponent is accepted and nan is not. After the length come edge
// sounds, edge sets and hit sample; anything after a fourth comma is ignored. Edge sounds are
// never checked, while the hit sample needs two colon-separated numbers first. A field with
// nothing after its comma at the end of the line is expected as empty_at_end, while one between
// two commas is text("").
const slider_case tail_cases[] = {
    {.name = "all text fields", .params = "L|0:0,2,50.5,2|0|2,0:0|1:0|0:0,1:2:0:0:", .curve_type = 'L',
     .points = {{0, 0}}, .slides = 2, .length = 50.5, .edge_sounds = expected_span::text("2|0|2"),
     .edge_sets = expected_span::text("0:0|1:0|0:0"), .hit_sample = expected_span::text("1:2:0:0:")},
    {.name = "text after a fourth comma is not read", .params = "L|0:0,1,1,2|0,0:0|0:0,1:2:0:0:,x,y",
     .curve_type = 'L', .points = {{0, 0}}, .length = 1, .edge_sounds = expected_span::text("2|0"),
     .edge_sets = expected_span::text("0:0|0:0"), .hit_sample = expected_span::text("1:2:0:0:")},
    {.name = "no length", .params = "P|1:1|2:2,1", .curve_type = 'P', .points = {{1, 1}, {2, 2}}},
    {.name = "no slides", .params = "P|1:1|2:2", .accepted = false},
    {.name = "empty slides", .params = "P|1:1|2:2,", .accepted = false},
    {.name = "slides followed by junk", .params = "P|1:1,2x", .accepted = false},
    {.name = "slides with white space", .params = "P|1:1, 2 , 100 ", .curve_type = 'P', .points = {{1, 1}},
     .slides = 2, .length = 100},
    {.name = "slides at the limit", .params = "L|1:1,9000,1", .curve_type = 'L', .points = {{1, 1}},
     .slides = 9000, .length = 1},
    {.name = "slides beyond the limit", .params = "L|1:1,9001,1", .accepted = false},
    {.name = "zero slides stored as one", .params = "L|1:1,0,1", .curve_type = 'L', .points = {{1, 1}},
     .length = 1},
    {.name = "negative slides stored as one", .params = "L|1:1,-3,1", .curve_type = 'L', .points = {{1, 1}},
     .length = 1},
    {.name = "empty length", .params = "L|1:1,1,", .accepted = false},
    {.name = "negative length stored as 0", .params = "L|1:1,1,-20", .curve_type = 'L', .points = {{1, 1}}},
    {.name = "length at the limit", .params = "L|1:1,1,131072", .curve_type = 'L', .points = {{1, 1}},
     .length = 131072},
    {.name = "length beyond the limit", .params = "L|1:1,1,131073", .accepted = false},
    {.name = "length with an exponent", .params = "L|1:1,1,1e2", .curve_type = 'L', .points = {{1, 1}},
     .length = 100},
    {.name = "length nan", .params = "L|1:1,1,nan", .accepted = false},
    {.name = "length followed by junk", .params = "L|1:1,1,100x", .accepted = false},
    {.name = "comma after the length: empty edge sounds", .params = "L|1:1,1,100,", .curve_type = 'L',
     .points = {{1, 1}}, .length = 100, .edge_sounds = expected_span::empty_at_end()},
    {.name = "three empty text fields", .params = "L|1:1,1,100,,,", .curve_type = 'L', .points = {{1, 1}},
     .length = 100, .edge_sounds = expected_span::text(""), .edge_sets = expected_span::text(""),
     .hit_sample = expected_span::empty_at_end()},
    {.name = "edge sounds are never checked", .params = "L|1:1,1,100,junk", .curve_type = 'L',
     .points = {{1, 1}}, .length = 100, .edge_sounds = expected_span::text("junk")},
    {.name = "hit sample with anything after two numbers", .params = "L|1:1,1,100,,,0:0:anything",
     .curve_type = 'L', .points = {{1, 1}}, .length = 100, .edge_sounds = expected_span::text(""),
     .edge_sets = expected_span::text(""), .hit_sample = expected_span::text("0:0:anything")},
    {.name = "hit sample of one number", .params = "L|1:1,1,100,,,0", .accepted = false},
    {.name = "hit sample that is no number", .params = "L|1:1,1,100,,,x:0", .accepted = false},
};
// Shares the fixture and check_slider_case with the path and segment tables.
INSTANTIATE_TEST_SUITE_P(Tails, SliderCases, testing::ValuesIn(tail_cases));

// Only the edge sets up to one past the larger of 1 and the slides (as
// written) are checked.
const slider_case edge_set_cases[] = {
    {.name = "one slide: two items checked", .params = "L|1:1,1,1,,0:0|0:0|junk", .curve_type = 'L',
     .points = {{1, 1}}, .length = 1, .edge_sounds = expected_span::text(""),
     .edge_sets = expected_span::text("0:0|0:0|junk")},
    {.name = "one slide: second item bad", .params = "L|1:1,1,1,,0:0|junk", .accepted = false},
    {.name = "two slides: third item bad", .params = "L|1:1,2,1,,0:0|0:0|junk", .accepted = false},
    {.name = "zero slides: two items checked", .params = "L|1:1,0,1,,0:0|0:0|junk", .curve_type = 'L',
     .points = {{1, 1}}, .length = 1, .edge_sounds = expected_span::text(""),
     .edge_sets = expected_span::text("0:0|0:0|junk")},
    {.name = "negative slides: second item bad", .params = "L|1:1,-3,1,,0:0|junk", .accepted = false},
    {.name = "first item bad", .params = "L|1:1,1,1,,junk", .accepted = false},
    {.name = "empty items", .params = "L|1:1,2,1,,||", .curve_type = 'L', .points = {{1, 1}}, .slides = 2,
     .length = 1, .edge_sounds = expected_span::text(""), .edge_sets = expected_span::text("||")},
    {.name = "long items and a file name", .params = "L|1:1,1,1,,1:2:3:4|0:0:0:0:x.wav", .curve_type = 'L',
     .points = {{1, 1}}, .length = 1, .edge_sounds = expected_span::text(""),
     .edge_sets = expected_span::text("1:2:3:4|0:0:0:0:x.wav")},
    {.name = "item of one number", .params = "L|1:1,1,1,,0:0|5", .accepted = false},
    {.name = "empty edge sets are not checked", .params = "L|1:1,1,1,x,,0:0", .curve_type = 'L',
     .points = {{1, 1}}, .length = 1, .edge_sounds = expected_span::text("x"),
     .edge_sets = expected_span::text(""), .hit_sample = expected_span::text("0:0")},
};
// Trace: with 2 slides three items are checked, so "0:0|0:0|junk" fails on its third; with 0 or -3
// slides only two are checked. Empty items pass, and an empty edge sets field skips the check
// entirely.
INSTANTIATE_TEST_SUITE_P(EdgeSets, SliderCases, testing::ValuesIn(edge_set_cases));

// ---------------------------------------------------------------- records in sequence

TEST(SliderRecords, RejectedLinesRollBackPointsAndSegments) {
    // Version 128 so that degrees and segment letters count. The second line fails on its length
    // after three points were stored, the third on its hit sample after a segment was stored, and
    // the fourth is a hit object without a slider.
    const objects_run run(
        "1,1,100,2,0,B|1:1|2:2,1,10\n"
        "1,1,200,2,0,B|3:3|4:4|5:5,1,x\n"           // rejected after three points
        "1,1,300,2,0,B2|6:6|L|7:7|8:8,1,10,,,x\n"  // rejected after a segment record
        "1,1,400,1,0\n"
        "1,1,500,2,0,B2|9:9|L|10:10,2,20\n",
        128);
    // Objects come from the first, fourth and fifth lines; each rejected line takes its hit object
    // with it.
    ASSERT_EQ(run.objects().size(), 3u);
    ASSERT_EQ(run.sliders().size(), 2u);
    EXPECT_EQ(run.result().dropped_records, 2u);
    EXPECT_EQ(run.objects()[0].slider_index, 0);
    // A hit object that is no slider stores -1.
    EXPECT_EQ(run.objects()[1].slider_index, -1);
    EXPECT_EQ(run.objects()[2].slider_index, 1);

    const zarn_slider& second = run.sliders()[1];
    // The points of both rejected lines were removed, so 9:9 lands right after the first slider's
    // two points.
    EXPECT_EQ(second.first_point, 2);
    EXPECT_EQ(second.point_count, 2);
    // The first slider has neither a degree nor a segment letter, so it made no segments, and the
    // third line's segment was rolled back, leaving index 0 free.
    EXPECT_EQ(second.first_segment, 0);
    EXPECT_EQ(second.segment_count, 2);
    EXPECT_EQ(run.sliders()[0].segment_count, 0);
    ASSERT_EQ(run.points().size(), 4u);
    EXPECT_EQ(run.points()[2].x, 9.0f);
    EXPECT_EQ(run.points()[3].x, 10.0f);
    ASSERT_EQ(run.segments().size(), 2u);
    EXPECT_EQ(run.segments()[0].curve_type, 'B');
    EXPECT_EQ(run.segments()[1].curve_type, 'L');
}

// A second [HitObjects] section after another section appends to the same arrays instead of
// starting over. Trace: B2 takes points 0-1 and segment 0; L without a letter in the list or a
// degree takes points 2-4 and no segment, but records first_segment 1 as the next free index; B3
// takes point 5 and segment 1.
TEST(SliderRecords, SlidersOfTwoSectionsShareTheArrays) {
    const parsed_document sections(
        "osu file format v128\n[HitObjects]\n1,1,100,2,0,B2|1:1|2:2,1,10\n[Colours]\n"
        "[HitObjects]\n1,1,200,2,0,L|3:3|4:4|5:5,1,10\n1,1,300,2,0,B3|6:6,1,10\n");
    ASSERT_EQ(sections.result.sliders_count, 3u);
    EXPECT_EQ(sections.sliders[1].first_point, 2);
    EXPECT_EQ(sections.sliders[1].first_segment, 1);
    EXPECT_EQ(sections.sliders[1].segment_count, 0);
    EXPECT_EQ(sections.sliders[2].first_point, 5);
    EXPECT_EQ(sections.sliders[2].first_segment, 1);
    // The hit object's slider index keeps counting across sections too.
    EXPECT_EQ(sections.hit_objects[2].slider_index, 2);
    EXPECT_EQ(sections.result.curve_segments_count, 2u);
}

// ---------------------------------------------------------------- full arrays

struct capacity_case {
    // Expected array sizes and dropped records after the three-line body runs with the given
    // capacities.
    const char* name;
    int32_t version;
    capacities caps;
    std::string_view body;
    size_t objects, sliders, segments, points;
    uint32_t dropped;
};

void PrintTo(const capacity_case& c, std::ostream* os) { *os << c.name; }

class SliderCapacity : public testing::TestWithParam<capacity_case> {};

// A line that does not fit is dropped like any rejected line, and the following lines are still
// parsed.
TEST_P(SliderCapacity, RejectsWhatDoesNotFitAndGoesOn) {
    const capacity_case& c = GetParam();
    const objects_run run(c.body, c.version, c.caps);
    EXPECT_EQ(run.objects().size(), c.objects);
    EXPECT_EQ(run.sliders().size(), c.sliders);
    EXPECT_EQ(run.segments().size(), c.segments);
    EXPECT_EQ(run.points().size(), c.points);
    EXPECT_EQ(run.result().dropped_records, c.dropped);
    // Each case body has three lines, and all of them are read despite the rejections.
    EXPECT_EQ(run.lines_read(), 3u);
    // A slider stored after a rejected one starts where the rejected one began.
    for (size_t i = 0; i < run.sliders().size(); ++i) {
        const zarn_slider& s = run.sliders()[i];
        // Stored sliders must only reference points and segments that remained in the arrays after
        // rollback.
        EXPECT_LE(static_cast<size_t>(s.first_point + s.point_count), c.points);
        EXPECT_LE(static_cast<size_t>(s.first_segment + s.segment_count), c.segments);
    }
}

// Sets only the three slider-related capacities; every other field keeps the value capacities
// gives it by default.
capacities with(size_t sliders, size_t segments, size_t points) {
    capacities caps;
    caps.sliders = sliders;
    caps.curve_segments = segments;
    caps.curve_points = points;
    return caps;
}

// Trace of "points full mid-slider" with room for 2 points: the first slider needs 3 and is
// rejected after filling the array, the second's two points then fit at 0-1, and the third finds
// no room, so there is 1 object and 2 drops. In "no point room" a C slider without points still
// fits.
const capacity_case capacity_cases[] = {
    {"sliders full", 14, with(1, 8, 8), "1,1,1,2,0,L|1:1,1,1\n1,1,2,2,0,L|2:2,1,1\n1,1,3,1,0\n", 2, 1, 0, 1, 1},
    {"no slider room", 14, with(0, 8, 8), "1,1,1,2,0,L|1:1,1,1\n1,1,2,1,0\n1,1,3,2,0,C,1,1\n", 1, 0, 0, 0, 2},
    {"points full mid-slider", 14, with(8, 8, 2), "1,1,1,2,0,L|1:1|2:2|3:3,1,1\n1,1,2,2,0,L|4:4|5:5,1,1\n"
                                                  "1,1,3,2,0,L|6:6,1,1\n", 1, 1, 0, 2, 2},
    {"no point room", 14, with(8, 8, 0), "1,1,1,2,0,L|1:1,1,1\n1,1,2,2,0,C,1,1\n1,1,3,1,0\n", 2, 1, 0, 0, 1},
    {"no segment room", 128, with(8, 0, 8), "1,1,1,2,0,B2|1:1,1,1\n1,1,2,2,0,B|2:2,1,1\n"
                                            "1,1,3,2,0,B|3:3|L|4:4,1,1\n", 1, 1, 0, 1, 2},
    {"segments full mid-slider", 128, with(8, 1, 8), "1,1,1,2,0,B|1:1|L|2:2,1,1\n1,1,2,2,0,B3|3:3,1,1\n"
                                                     "1,1,3,2,0,B3|4:4,1,1\n", 1, 1, 1, 1, 2},
};
// Each capacity case runs once under the FullArrays prefix.
INSTANTIATE_TEST_SUITE_P(FullArrays, SliderCapacity, testing::ValuesIn(capacity_cases));

}  // namespace
