// The block decoding of hit object lines: which lines it takes (counted in
// fast_hit_objects) and which it leaves to the general reading, the time of
// nine and ten digits, the plain eight-byte hit sample, and the point shapes
// of sliders, short slides and lengths. Bodies go through the document walk
// on guard buffers. The general-path build parses all of them alike (see the
// differential tests); here the values themselves are checked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/config.h"
#include "support/hit_object_run.h"

#if ZARN_FAST_PATHS

#include "sections/hit_objects/fast/leading_field_hash.h"

namespace {

using zarn_test::describe;
using zarn_test::expected_span;
using zarn_test::objects_run;
using zarn_test::point;

// One line; the counters say which path read its leading fields.
struct counting_case {
    // Names the case; PrintTo below prints only this, so a failure shows the name instead of the
    // raw line, which may hold zero bytes.
    const char* name;
    std::string_view line;
    // Expected fast_hit_objects: 1 when block decoding read the leading fields, even if the line
    // is rejected later. For example, "1,2,3,0,0" has a type with no kind bit and gives fast 1 and
    // dropped 1.
    uint32_t fast;
    // Expected slow_hit_objects: 1 when the line was left to the general reading and that reading
    // got through its leading fields.
    uint32_t slow;
    // Expected dropped_records. The test also reads it as whether a record is stored, since each
    // case is a single line. A line can be dropped without raising either counter, as
    // "1,2,2147483648,1,0" is.
    uint32_t dropped;
    double time = 0;  // of the stored record, when one is stored
};

// GoogleTest calls this overload when it prints the parameter of a failing test, so the case name
// appears in the message.
void PrintTo(const counting_case& c, std::ostream* os) { *os << c.name; }

class FastLineCounting : public testing::TestWithParam<counting_case> {};

// Runs the single line, checks all three counters, then checks the stored record's time. Times up
// to 2147483647 are whole numbers that a double holds exactly, so exact equality is used.
TEST_P(FastLineCounting, CountsTheLineWhereItsLeadingFieldsWereRead) {
    const counting_case& c = GetParam();
    const objects_run run(c.line);
    EXPECT_EQ(run.result().fast_hit_objects, c.fast);
    EXPECT_EQ(run.result().slow_hit_objects, c.slow);
    EXPECT_EQ(run.result().dropped_records, c.dropped);
    // One line gives one record unless it was dropped. The zero-byte cases have dropped 1, so no
    // record is expected and the time is not checked.
    const size_t stored = c.dropped == 0 ? 1 : 0;
    ASSERT_EQ(run.objects().size(), stored);
    if (stored != 0) EXPECT_EQ(run.objects()[0].time, c.time);
}

// These cases trace the bounds of block decoding. It takes x, y and type of one to three digits
// (leading zeros included), a time of up to ten digits and a hit sound of one or two digits. A
// decimal time, blanks, a sign, a four-digit x or a three-digit hit sound send the line to the
// general reading. A ten-digit time above 2147483647 is dropped with neither counter raised.
// "00000001000" (eleven digits) goes slow and still gives 1000.
const counting_case counting_cases[] = {
    {"plain circle", "256,192,1000,1,0", 1, 0, 0, 1000},
    {"decimal time", "256,192,1000.0,1,0", 0, 1, 0, 1000},
    {"white space around numbers", "100, 100 ,1000,1,0", 0, 1, 0, 1000},
    {"x of four digits", "1000,192,1000,1,0", 0, 1, 0, 1000},
    {"hit sound of three digits", "1,2,3,1,100", 0, 1, 0, 3},
    {"hit sound of two digits", "1,2,3,1,10", 1, 0, 0, 3},
    {"every field at its longest", "999,999,2147483647,999,99", 1, 0, 0, 2147483647},
    {"every field of one digit", "1,2,3,1,0", 1, 0, 0, 3},
    {"three-digit coordinates and a five-digit time", "256,192,12345,5,0", 1, 0, 0, 12345},
    {"six-digit time and a hit sample", "256,192,123456,5,0,0:0:0:0:", 1, 0, 0, 123456},
    {"negative x", "-1,2,3,1,0", 0, 1, 0, 3},
    {"blank after the hit sound", "1,2,3,1,0 ", 0, 1, 0, 3},
    {"leading zeros", "007,008,0000001000,001,00", 1, 0, 0, 1000},
    {"nine-digit time", "1,2,123456789,1,0", 1, 0, 0, 123456789},
    {"ten-digit time", "1,2,1234567890,1,0", 1, 0, 0, 1234567890},
    {"ten-digit time with leading zeros", "1,2,0000001000,1,0", 1, 0, 0, 1000},
    {"ten-digit time past the limit", "1,2,2147483648,1,0", 0, 0, 1},
    {"largest ten-digit time", "1,2,9999999999,1,0", 0, 0, 1},
    {"eleven-digit time", "1,2,00000001000,1,0", 0, 1, 0, 1000},
    {"no kind bit: read, then rejected", "1,2,3,0,0", 1, 0, 1},
    {"letter after the hit sound", "1,2,3,1,0x", 0, 0, 1},
    {"zero byte after the hit sound: read, then rejected", std::string_view("1,2,3,1,0\0", 10), 1, 0, 1},
    {"zero byte after a slider's hit sound", std::string_view("1,2,3,2,0\0,B|4:5,1,10", 21), 1, 0, 1},
    {"zero byte after a spinner's hit sound", std::string_view("1,2,3,12,0\0,3000", 16), 1, 0, 1},
    {"zero byte after two hit sound digits", std::string_view("1,2,3,1,10\0", 11), 1, 0, 1},
    {"slider without parameters", "1,2,3,2,0", 1, 0, 1},
    {"spinner", "1,2,3,12,0,3000", 1, 0, 0, 3},
};
// Each entry of counting_cases becomes one test under the LeadingFields prefix.
INSTANTIATE_TEST_SUITE_P(LeadingFields, FastLineCounting, testing::ValuesIn(counting_cases));

// The rest of a hit circle line after its hit sound.
struct hit_sample_case {
    const char* name;
    std::string_view line;
    // Whether the line gives a record; the leading fields of every case are block decoded either
    // way.
    bool accepted;
    // Stays absent for a line that ends at its hit sound.
    expected_span hit_sample = expected_span::absent();
};

void PrintTo(const hit_sample_case& c, std::ostream* os) { *os << c.name; }

class FastHitSamples : public testing::TestWithParam<hit_sample_case> {};

// Every line here has plain leading fields, so the fast counter is 1 whether or not its hit sample
// passes. Only the record count and the stored span depend on the sample.
TEST_P(FastHitSamples, StoreWhatTheCheckWouldAccept) {
    const hit_sample_case& c = GetParam();
    const objects_run run(c.line);
    EXPECT_EQ(run.result().fast_hit_objects, 1u);
    ASSERT_EQ(run.objects().size(), c.accepted ? 1u : 0u);
    // describe prints the stored span, so a mismatch shows what was kept.
    if (c.accepted) EXPECT_TRUE(span_matches(run, run.objects()[0].hit_sample, c.hit_sample)) << describe(run.objects()[0].hit_sample);
}

// The stored span ends at the first comma, so "1:2:0:0:,junk" keeps "1:2:0:0:". A letter, a sign
// or a missing last colon among the numbers rejects the line. Numbers of up to eight digits pass,
// but 2147483648 rejects. A blank or a file name after the fourth number stays in the span, and a
// bare comma gives an empty span at the line end.
const hit_sample_case hit_sample_cases[] = {
    {"none", "1,2,3,1,0", true},
    {"eight plain bytes", "1,2,3,1,0,1:2:0:0:", true, expected_span::text("1:2:0:0:")},
    {"eight plain bytes then a file name", "1,2,3,1,0,1:2:0:0:x", true, expected_span::text("1:2:0:0:x")},
    {"eight plain bytes then a comma", "1,2,3,1,0,1:2:0:0:,junk", true, expected_span::text("1:2:0:0:")},
    {"seven bytes", "1,2,3,1,0,1:2:0:0", true, expected_span::text("1:2:0:0")},
    {"two-digit first number", "1,2,3,1,0,10:2:0:0:", true, expected_span::text("10:2:0:0:")},
    {"a letter among eight bytes", "1,2,3,1,0,a:2:0:0:", false},
    {"a sign among eight bytes", "1,2,3,1,0,1:-:0:0:", false},
    {"eight bytes without their last colon", "1,2,3,1,0,1:2:0:0x", false},
    {"empty", "1,2,3,1,0,", true, expected_span::empty_at_end()},
    {"volume and a sample file", "1,2,3,1,0,0:0:0:30:kick-accent.wav", true,
     expected_span::text("0:0:0:30:kick-accent.wav")},
    {"a sample file, then a comma", "1,2,3,1,0,1:2:0:30:a.wav,junk", true, expected_span::text("1:2:0:30:a.wav")},
    {"seven-digit numbers", "1,2,3,1,0,1234567:0:0:1234567:", true, expected_span::text("1234567:0:0:1234567:")},
    {"an eight-digit number", "1,2,3,1,0,0:12345678:0:0:", true, expected_span::text("0:12345678:0:0:")},
    {"a number past the limit", "1,2,3,1,0,0:0:2147483648:0:", false},
    {"three numbers", "1,2,3,1,0,0:0:30", true, expected_span::text("0:0:30")},
    {"a blank before the file", "1,2,3,1,0,0:0:0:30 :a.wav", true, expected_span::text("0:0:0:30 :a.wav")},
    {"a letter in the fourth number", "1,2,3,1,0,0:0:0:3x:a.wav", false},
};
INSTANTIATE_TEST_SUITE_P(HitCircles, FastHitSamples, testing::ValuesIn(hit_sample_cases));

// The rest of a hold note line after its hit sound: the end time in front
// of the hit sample.
struct hold_note_case {
    const char* name;
    std::string_view line;
    bool accepted;
    // Expected stored end time. An end before the start is stored as the start, so 500 after a
    // start of 1000 gives 1000.
    double end_time = 0;
    // Stays absent when a comma follows the end time. It is an empty span at the end when the end
    // time ends the line.
    expected_span hit_sample = expected_span::absent();
};

void PrintTo(const hold_note_case& c, std::ostream* os) { *os << c.name; }

class FastHoldNotes : public testing::TestWithParam<hold_note_case> {};

// Checks only the stored values, not which path read the line.
TEST_P(FastHoldNotes, StoreWhatTheGeneralReadingStores) {
    const hold_note_case& c = GetParam();
    const objects_run run(c.line);
    ASSERT_EQ(run.objects().size(), c.accepted ? 1u : 0u);
    if (!c.accepted) return;
    EXPECT_EQ(run.objects()[0].end_time, c.end_time);
    EXPECT_TRUE(span_matches(run, run.objects()[0].hit_sample, c.hit_sample)) << describe(run.objects()[0].hit_sample);
}

// The end time is the text up to the first colon: "1500.5" keeps its fraction and a blank before
// the colon is allowed. Seven- and eight-digit end times are read whole. A letter after the end
// time or inside the sample rejects the line.
const hold_note_case hold_note_cases[] = {
    {"end time and a plain sample", "64,192,1000,128,0,1500:0:0:0:0:", true, 1500, expected_span::text("0:0:0:0:")},
    {"a sample file", "64,192,1000,128,0,1500:0:0:0:40:clap.wav", true, 1500,
     expected_span::text("0:0:0:40:clap.wav")},
    {"an end before the start", "64,192,1000,128,0,500:0:0:0:0:", true, 1000, expected_span::text("0:0:0:0:")},
    {"seven-digit end time", "64,192,1000,128,0,1234567:0:0:0:0:", true, 1234567, expected_span::text("0:0:0:0:")},
    {"eight-digit end time", "64,192,1000,128,0,12345678:0:0:0:0:", true, 12345678, expected_span::text("0:0:0:0:")},
    {"a decimal end time", "64,192,1000,128,0,1500.5:0:0:0:0:", true, 1500.5, expected_span::text("0:0:0:0:")},
    {"a blank before the colon", "64,192,1000,128,0,1500 :0:0:0:0:", true, 1500, expected_span::text("0:0:0:0:")},
    {"an end time that ends the line", "64,192,1000,128,0,1500", true, 1500, expected_span::empty_at_end()},
    {"a comma after the end time", "64,192,1000,128,0,1500,junk", true, 1500},
    {"a letter in the sample", "64,192,1000,128,0,1500:0:x:0:0:", false},
    {"a letter after the end time", "64,192,1000,128,0,1500x:0:0:0:0:", false},
};
INSTANTIATE_TEST_SUITE_P(HoldNotes, FastHoldNotes, testing::ValuesIn(hold_note_cases));

// The parameters of a slider line after its hit sound's comma.
struct slider_case {
    const char* name;
    // Appended after "1,2,3,2,0,", so every case is a slider (type 2) at time 3 with the same
    // leading fields.
    std::string_view params;
    bool accepted;
    // Expected control points of the one slider, compared by expect_points.
    std::vector<point> points{};
    int32_t slides = 1;
    double length = 100;
    // Format version passed to the parse. At 14 a decimal y is truncated and a segment letter
    // between points rejects the line. At 128 the fraction is kept and the letter is accepted
    // without being stored as a point.
    int32_t version = 14;
};

void PrintTo(const slider_case& c, std::ostream* os) { *os << c.name; }

class FastSliderText : public testing::TestWithParam<slider_case> {};

TEST_P(FastSliderText, StoresThePointsAndNumbersWritten) {
    const slider_case& c = GetParam();
    // Identical leading fields keep the fast counter at 1 in every case, so only the parameters
    // decide the outcome.
    const objects_run run("1,2,3,2,0," + std::string(c.params), c.version);
    EXPECT_EQ(run.result().fast_hit_objects, 1u);
    ASSERT_EQ(run.sliders().size(), c.accepted ? 1u : 0u);
    // A rejected slider must leave no points behind in the point array.
    if (!c.accepted) {
        EXPECT_TRUE(run.points().empty());
        return;
    }
    const zarn_slider& s = run.sliders()[0];
    EXPECT_EQ(s.slides, c.slides);
    EXPECT_EQ(s.length, c.length);
    zarn_test::expect_points(run, c.points);
}

// Points may have any digit count, leading zeros or a sign, and a run of points may be long. A
// blank before the comma is allowed. A third number, a missing y or a point list that ends the
// line rejects the slider.
const slider_case point_cases[] = {
    {"two points of 3 and 3 digits", "B|123:456|789:123,1,100", true, {{123, 456}, {789, 123}}},
    {"two points of 3 and 2 digits", "B|123:45|678:90,1,100", true, {{123, 45}, {678, 90}}},
    {"two points of single digits", "B|1:2|3:4,1,100", true, {{1, 2}, {3, 4}}},
    {"3 and 3 then 3 and 2 digits", "B|123:456|789:12,1,100", true, {{123, 456}, {789, 12}}},
    {"four digits and one", "B|1234:5|6:7890,1,100", true, {{1234, 5}, {6, 7890}}},
    {"leading zeros", "B|0001:0002|0:00,1,100", true, {{1, 2}, {0, 0}}},
    {"a run of points", "B|1:2|30:40|500:600|7000:8000|9:10,1,100", true,
     {{1, 2}, {30, 40}, {500, 600}, {7000, 8000}, {9, 10}}},
    {"a sign", "B|-5:10,1,100", true, {{-5, 10}}},
    {"five digits then four", "B|12345:6789,1,100", true, {{12345, 6789}}},
    {"a decimal y", "B|1:2.5|3:4,1,100", true, {{1, 2}, {3, 4}}},
    {"a decimal y in a newer version", "B|1:2.5|3:4,1,100", true, {{1, 2.5f}, {3, 4}}, 1, 100, 128},
    {"a blank before the comma", "B|1:2 ,1,100", true, {{1, 2}}},
    {"a third number", "B|1:2:3,1,100", false},
    {"a point that ends the line", "B|1:2", false},
    {"a point without y", "B|1:,1,100", false},
    {"a segment letter in an older version", "B|1:2|L|3:4,1,100", false},
    {"a segment letter", "B|1:2|L|3:4,1,100", true, {{1, 2}, {3, 4}}, 1, 100, 128},
};
INSTANTIATE_TEST_SUITE_P(Points, FastSliderText, testing::ValuesIn(point_cases));

const slider_case number_cases[] = {
    {"slides of one digit", "L|1:2,2,100", true, {{1, 2}}, 2},
    {"slides of two digits", "L|1:2,12,100", true, {{1, 2}}, 12},
    {"slides at the limit", "L|1:2,9000,100", true, {{1, 2}}, 9000},
    {"slides past the limit", "L|1:2,9001,100", false},
    {"slides of seven digits", "L|1:2,0000007,100", true, {{1, 2}}, 7},
    {"slides of eight digits", "L|1:2,00000007,100", true, {{1, 2}}, 7},
    {"slides with blanks", "L|1:2, 3 ,100", true, {{1, 2}}, 3},
    {"slides ending the line", "L|1:2,3", true, {{1, 2}}, 3, 0},
    {"a length with a fraction", "L|1:2,1,100.5", true, {{1, 2}}, 1, 100.5},
    {"a length with an exponent", "L|1:2,1,1e2", true, {{1, 2}}, 1, 100},
    {"a length of thirteen fraction digits", "L|1:2,1,1.0000000000001", true, {{1, 2}}, 1, 1.0000000000001},
    {"a length of fourteen fraction digits", "L|1:2,1,1.00000000000001", true, {{1, 2}}, 1, 1.00000000000001},
    {"a length ending in a point", "L|1:2,1,100.", true, {{1, 2}}, 1, 100},
    {"a length at the limit", "L|1:2,1,131072", true, {{1, 2}}, 1, 131072},
    {"a length past the limit", "L|1:2,1,131072.5", false},
    {"a length of nine digits", "L|1:2,1,000000100", true, {{1, 2}}, 1, 100},
    {"a length with a blank", "L|1:2,1,100 ,,", true, {{1, 2}}, 1, 100},
    {"plain edge sets", "L|1:2,1,100,2|0,0:0|1:0,0:0", true, {{1, 2}}},
    {"edge sets with junk", "L|1:2,1,100,2|0,0:0|junk,0:0", false},
};
INSTANTIATE_TEST_SUITE_P(SlidesAndLengths, FastSliderText, testing::ValuesIn(number_cases));

// The three text fields of a slider line after its length. The commonest
// form is found from the line end; every other form must come out as the
// fields cut at the first three commas and checked.
struct text_fields_case {
    const char* name;
    // Appended after the length of the fixed prefix "1,2,3,2,0,L|1:2,1,100,".
    std::string_view fields;
    bool accepted;
    // Each expected span stays absent where the cut leaves no such field.
    expected_span edge_sounds = expected_span::absent();
    expected_span edge_sets = expected_span::absent();
    expected_span hit_sample = expected_span::absent();
};

void PrintTo(const text_fields_case& c, std::ostream* os) { *os << c.name; }

class FastSliderTextFields : public testing::TestWithParam<text_fields_case> {};

// Edge sounds and edge sets are on the slider record, while the hit sample is on its hit object
// record.
TEST_P(FastSliderTextFields, CutAtTheFirstThreeCommas) {
    const text_fields_case& c = GetParam();
    const objects_run run("1,2,3,2,0,L|1:2,1,100," + std::string(c.fields));
    ASSERT_EQ(run.sliders().size(), c.accepted ? 1u : 0u);
    if (!c.accepted) return;
    const zarn_slider& slider = run.sliders()[0];
    EXPECT_TRUE(span_matches(run, slider.edge_sounds, c.edge_sounds)) << describe(slider.edge_sounds);
    EXPECT_TRUE(span_matches(run, slider.edge_sets, c.edge_sets)) << describe(slider.edge_sets);
    const zarn_span& sample = run.objects()[0].hit_sample;
    EXPECT_TRUE(span_matches(run, sample, c.hit_sample)) << describe(sample);
}

using span = expected_span;
// With no comma between them, "2|0|1:0|1:0|1:2:0:0:" is all edge sounds and the other two fields
// are absent. With a comma in place of the edge sets' bar, "2|0,0:0,1:0,1:2:0:0:" gives edge sets
// "0:0" and hit sample "1:0", and the rest is not read. A junk edge set after two valid ones stays
// in the span, but junk in the first one rejects the line, as does a letter in the hit sample.
const text_fields_case text_fields_cases[] = {
    {"commonest form", "2|0,0:0|1:0,1:2:0:0:", true, span::text("2|0"), span::text("0:0|1:0"), span::text("1:2:0:0:")},
    {"no edge sounds", ",0:0|1:0,1:2:0:0:", true, span::text(""), span::text("0:0|1:0"), span::text("1:2:0:0:")},
    {"eight bytes of edge sounds", "2|0|2|00,0:0|1:0,1:2:0:0:", true, span::text("2|0|2|00"), span::text("0:0|1:0"),
     span::text("1:2:0:0:")},
    {"nine bytes of edge sounds", "2|0|2|0|2,0:0|1:0,1:2:0:0:", true, span::text("2|0|2|0|2"),
     span::text("0:0|1:0"), span::text("1:2:0:0:")},
    {"a comma among the edge sounds", "2,0,0:0|1:0,1:2:0:0:", false},
    {"a comma after nine bytes of edge sounds", "2|0|2|0|2,0:0,1:0,1:2:0:0:", true, span::text("2|0|2|0|2"),
     span::text("0:0"), span::text("1:0")},
    {"a comma after seventeen bytes of edge sounds", "0|0|0|0|0|0|0|0|2,0:0,1:0,1:2:0:0:", true,
     span::text("0|0|0|0|0|0|0|0|2"), span::text("0:0"), span::text("1:0")},
    {"edge sets and hit sample without a comma between", "2|0|1:0|1:0|1:2:0:0:", true, span::text("2|0|1:0|1:0|1:2:0:0:"),
     span::absent(), span::absent()},
    {"a bar before the pair of edge sets", "2|0|1:0|1:0,1:2:0:0:", true, span::text("2|0|1:0|1:0"),
     span::text("1:2:0:0:"), span::absent()},
    {"one edge set", "2,0:0,1:2:0:0:", true, span::text("2"), span::text("0:0"), span::text("1:2:0:0:")},
    {"three edge sets", "2|0|8,0:0|1:0|2:3,1:2:0:0:", true, span::text("2|0|8"), span::text("0:0|1:0|2:3"),
     span::text("1:2:0:0:")},
    {"five edge sets", "2|0|8|0|0,0:0|1:0|2:3|0:0|3:3,1:2:0:0:", true, span::text("2|0|8|0|0"),
     span::text("0:0|1:0|2:3|0:0|3:3"), span::text("1:2:0:0:")},
    {"five edge sets and no edge sounds", ",0:0|1:0|2:3|0:0|3:3,1:2:0:0:", true, span::text(""),
     span::text("0:0|1:0|2:3|0:0|3:3"), span::text("1:2:0:0:")},
    {"a junk edge set past the checked ones", "2|0,0:0|1:0|a:b,1:2:0:0:", true, span::text("2|0"),
     span::text("0:0|1:0|a:b"), span::text("1:2:0:0:")},
    {"a junk edge set among the checked ones", "2|0,a:b|1:0|0:0,1:2:0:0:", false},
    {"an empty edge set", "2|0,0:0||0:0,1:2:0:0:", true, span::text("2|0"), span::text("0:0||0:0"),
     span::text("1:2:0:0:")},
    {"a two-digit edge set among three", "2|0|0,0:0|10:0|0:0,1:2:0:0:", true, span::text("2|0|0"),
     span::text("0:0|10:0|0:0"), span::text("1:2:0:0:")},
    {"a comma for the edge sets' bar", "2|0,0:0,1:0,1:2:0:0:", true, span::text("2|0"), span::text("0:0"),
     span::text("1:0")},
    {"a fourth field", "2|0,0:0|1:0,1:2:0:0:,x", true, span::text("2|0"), span::text("0:0|1:0"),
     span::text("1:2:0:0:")},
    {"a file name after the hit sample", "2|0,0:0|1:0,1:2:0:0:a.wav", true, span::text("2|0"),
     span::text("0:0|1:0"), span::text("1:2:0:0:a.wav")},
    {"edge sets of two digits", "2|0,10:0|1:0,1:2:0:0:", true, span::text("2|0"), span::text("10:0|1:0"),
     span::text("1:2:0:0:")},
    {"a letter in the edge sets", "2|0,0:0|a:0,1:2:0:0:", false},
    {"a letter in the hit sample", "2|0,0:0|1:0,1:a:0:0:", false},
    {"edge sets ending the line", "2|0,0:0|1:0", true, span::text("2|0"), span::text("0:0|1:0"), span::absent()},
};
INSTANTIATE_TEST_SUITE_P(Sliders, FastSliderTextFields, testing::ValuesIn(text_fields_cases));

// Every mask of five separators within the first 27 bytes (the longest
// layout ends at byte 25): the hashed lookup finds the gather entry of a
// layout's key, and nothing for any other mask.
TEST(LeadingFieldHash, FindsExactlyTheLayouts) {
    // Maps the key of each layout to its gather entry, built from the same layout list the lookup
    // covers.
    std::map<uint32_t, int> entries;
    zarn::for_each_leading_field_layout([&](const zarn::leading_field_layout& l) {
        entries[zarn::leading_field_key(l)] = zarn::leading_field_index(l.p0, l.p1, l.p2, l.p3, l.hit_sound_digits);
    });
    // As many distinct keys as entries, so no two layouts share a key.
    ASSERT_EQ(entries.size(), static_cast<size_t>(zarn::leading_field_entries));
    size_t found = 0;
    // The masks of five bits in increasing order (the next one with as many
    // bits set).
    for (uint32_t key = 0x1F; key < (uint32_t{1} << 27);) {
        // Every five-bit mask below bit 27 is tried, C(27,5) = 80730 of them. A mask that is no
        // layout's key must give -1.
        const auto layout = entries.find(key);
        const int expected = layout == entries.end() ? -1 : layout->second;
        ASSERT_EQ(zarn::leading_field_entry_of(key), expected) << std::hex << key;
        found += expected >= 0 ? 1 : 0;
        // Steps to the next larger mask with five bits set. From 0x1F: filled is 0x1F and filled +
        // 1 is 0x20. The lowest clear bit above the low run is 0x20, and (0x20 - 1) >> 1 = 0xF, so
        // the next key is 0x20 | 0xF = 0x2F. After the top mask 0x7C00000 the step gives
        // 0x800000F, which ends the loop.
        const uint32_t filled = key | (key - 1);
        key = (filled + 1) | (((~filled & (filled + 1)) - 1) >> (__builtin_ctz(key) + 1));
    }
    // Every layout key was reached by the walk, so each layout fits within the 27 bytes tried.
    EXPECT_EQ(found, entries.size());
}

}  // namespace

#endif  // ZARN_FAST_PATHS
