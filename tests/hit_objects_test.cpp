// The [HitObjects] section: kinds, leading fields, hit samples, end times,
// combo rules, the line walk, counters and full arrays. Bodies are parsed on
// guard buffers, so a read past the end of a text crashes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "base/config.h"
#include "support/hit_object_run.h"
#include "support/hit_object_section.h"

namespace {

using zarn_test::capacities;
using zarn_test::describe;
using zarn_test::expected_span;
using zarn_test::objects_run;
using zarn_test::parsed_document;
using zarn_test::parsed_section;
using zarn_test::parsed_sections;

// A line that sets the scene, so that the line after it is not the first object.
constexpr std::string_view earlier = "0,0,0,1,0\n";

// One body whose last line is examined. When `stored`, that line gave the
// last record and its fields are checked; the totals count the whole body.
struct object_case {
    // The defaults describe a version 14 hit circle at 0,0 and time 0 that starts a combo and
    // leaves a single record. Each case sets only what differs.
    const char* name;
    std::string_view body;
    int32_t version = 14;
    // False when the examined line is rejected; then no record fields are checked.
    bool stored = true;
    // Records of the whole body, so 2 when the examined line follows earlier.
    size_t records = 1;
    uint32_t read = 1;  // lines whose leading fields were read
    // Expected dropped_records for the whole body.
    uint32_t dropped = 0;
    float x = 0, y = 0;
    int32_t type = 1, hit_sound = 0;
    double time = 0, end_time = 0;
    // new_combo defaults to 1 because the first stored object starts a combo. For example, type 53
    // = 32 + 16 + 4 + 1 has the new-combo bit 4, and its colour skip is (53 >> 4) & 7 = 3.
    uint8_t new_combo = 1, combo_skip = 0;
    expected_span hit_sample = expected_span::absent();
};

void PrintTo(const object_case& c, std::ostream* os) { *os << c.name; }

// Runs one case and compares the last record, which is the record the examined line gave.
void check_case(const object_case& c) {
    SCOPED_TRACE(c.name);
    const objects_run run(c.body, c.version);
    // ASSERT stops here on a wrong count, so back() below never reads an empty array.
    ASSERT_EQ(run.objects().size(), c.records);
    EXPECT_EQ(run.lines_read(), c.read);
    EXPECT_EQ(run.result().dropped_records, c.dropped);
    // None of these bodies holds a slider, so no slider record may appear.
    EXPECT_TRUE(run.sliders().empty());
    if (!c.stored) return;
    const zarn_hit_object& o = run.objects().back();
    EXPECT_EQ(o.x, c.x);
    EXPECT_EQ(o.y, c.y);
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.hit_sound, c.hit_sound);
    EXPECT_EQ(o.time, c.time);
    EXPECT_EQ(o.end_time, c.end_time);
    // Records of non-sliders carry slider index -1.
    EXPECT_EQ(o.slider_index, -1);
    EXPECT_EQ(o.new_combo, c.new_combo);
    EXPECT_EQ(o.combo_skip, c.combo_skip);
    EXPECT_TRUE(span_matches(run, o.hit_sample, c.hit_sample)) << describe(o.hit_sample);
}

class HitObjectCases : public testing::TestWithParam<object_case> {};
TEST_P(HitObjectCases, StoresTheExpectedRecord) { check_case(GetParam()); }

// Prepends earlier, whose circle takes the first-object combo rule, so the examined line is judged
// as a later object.
std::string after_earlier(std::string_view line) { return std::string(earlier) + std::string(line); }

// Bodies built at run time live here for the whole test run.
const std::string later_type_49 = after_earlier("10,20,500,49,0");
// A spinner whose end 1000 lies before its start 3000; its record keeps 3000 for both.
const std::string later_spinner = after_earlier("100,100,3000,8,0,1000");
// Type 124 = 64 + 32 + 16 + 8 + 4 is a spinner with the new-combo bit and all three skip bits, yet
// it gives combo_skip 0.
const std::string later_skip_spinner = after_earlier("1,1,100,124,0,200");
// Type 212 = 128 + 64 + 16 + 4 is a hold note with the new-combo bit, yet it is stored with
// new_combo 0.
const std::string later_hold = after_earlier("64,192,1000,212,0,1500");

// Circles store an end time equal to their time. A hit sample of "1:2" is accepted, but a single
// number, a non-number or "0:0:anything" drops the line. Blanks and tabs around numbers,
// indentation, exponents, fractions and negative times are all read by value.
const object_case hit_circle_cases[] = {
    {.name = "plain circle, first of the parse", .body = "256,192,1000,1,0", .x = 256, .y = 192,
     .time = 1000, .end_time = 1000},
    {.name = "hit sample", .body = "100,100,1000,1,2,1:2:0:0:", .x = 100, .y = 100, .hit_sound = 2,
     .time = 1000, .end_time = 1000, .hit_sample = expected_span::text("1:2:0:0:")},
    {.name = "hit sample with a file name", .body = "100,100,1000,1,2,1:2:0:0:clap.wav", .x = 100, .y = 100,
     .hit_sound = 2, .time = 1000, .end_time = 1000, .hit_sample = expected_span::text("1:2:0:0:clap.wav")},
    {.name = "two-number hit sample", .body = "100,100,1000,1,2,1:2", .x = 100, .y = 100, .hit_sound = 2,
     .time = 1000, .end_time = 1000, .hit_sample = expected_span::text("1:2")},
    {.name = "comma at the end: empty hit sample", .body = "100,100,1000,1,0,", .x = 100, .y = 100,
     .time = 1000, .end_time = 1000, .hit_sample = expected_span::empty_at_end()},
    {.name = "text after the hit sample is not read", .body = "100,100,1000,1,0,0:0:0:0:,junk", .x = 100,
     .y = 100, .time = 1000, .end_time = 1000, .hit_sample = expected_span::text("0:0:0:0:")},
    {.name = "hit sample of one number", .body = "100,100,1000,1,2,1", .stored = false, .records = 0,
     .dropped = 1},
    {.name = "hit sample that is no number", .body = "100,100,1000,1,2,x", .stored = false, .records = 0,
     .dropped = 1},
    {.name = "short hit sample with a file name", .body = "100,100,1000,1,2,0:0:anything", .stored = false,
     .records = 0, .dropped = 1},
    {.name = "three-digit hit sound", .body = "1,2,3,1,100", .x = 1, .y = 2, .hit_sound = 100, .time = 3,
     .end_time = 3},
    {.name = "new combo with colour skip", .body = "0,0,0,53,0", .type = 53, .combo_skip = 3},
    {.name = "colour skip without new combo", .body = later_type_49, .records = 2, .read = 2, .x = 10,
     .y = 20, .type = 49, .time = 500, .end_time = 500, .new_combo = 0},
    {.name = "first object: colour skip only with the bit", .body = "0,0,0,113,0", .type = 113,
     .combo_skip = 0},
    {.name = "white space around numbers", .body = "100, 100 ,\t1000 ,1 , 0 ", .x = 100, .y = 100,
     .time = 1000, .end_time = 1000},
    {.name = "indented data line", .body = "  100,100,1000,1,0", .x = 100, .y = 100, .time = 1000,
     .end_time = 1000},
    {.name = "fractional and exponent times", .body = "1,2,1e3,1,0", .x = 1, .y = 2, .time = 1000,
     .end_time = 1000},
    {.name = "fractional time", .body = "1,2,1000.25,1,0", .x = 1, .y = 2, .time = 1000.25,
     .end_time = 1000.25},
    {.name = "negative time", .body = "1,2,-500,1,0", .x = 1, .y = 2, .time = -500, .end_time = -500},
};
INSTANTIATE_TEST_SUITE_P(HitCircles, HitObjectCases, testing::ValuesIn(hit_circle_cases));

// Spinners are stored at 256,192 whatever position is written, and an end before the start is
// raised to the start. Their combo comes only from the new-combo bit, with no colour skip and no
// first-object rule. Hold notes never start a combo here; without parameters their end equals
// their start. A spinner without a valid end time is dropped. A semicolon after a hold note's hit
// sound drops the line before its leading fields count as read.
const object_case spinner_and_hold_cases[] = {
    {.name = "spinner with new combo", .body = "100,100,1000,12,0,3000", .x = 256, .y = 192, .type = 12,
     .time = 1000, .end_time = 3000, .hit_sample = expected_span::empty_at_end()},
    {.name = "spinner ending before its start", .body = later_spinner, .records = 2, .read = 2, .x = 256,
     .y = 192, .type = 8, .time = 3000, .end_time = 3000, .new_combo = 0,
     .hit_sample = expected_span::empty_at_end()},
    {.name = "spinner: new combo only from its own bit, never a colour skip", .body = later_skip_spinner,
     .records = 2, .read = 2, .x = 256, .y = 192, .type = 124, .time = 100, .end_time = 200,
     .hit_sample = expected_span::empty_at_end()},
    {.name = "spinner as first object without the bit", .body = "5,5,100,8,0,200", .x = 256, .y = 192,
     .type = 8, .time = 100, .end_time = 200, .new_combo = 0, .hit_sample = expected_span::empty_at_end()},
    {.name = "spinner with hit sample", .body = "100,100,1000,8,0,3000,0:0:0:0:", .x = 256, .y = 192,
     .type = 8, .time = 1000, .end_time = 3000, .new_combo = 0,
     .hit_sample = expected_span::text("0:0:0:0:")},
    {.name = "spinner, empty hit sample", .body = "100,100,1000,8,0,3000,", .x = 256, .y = 192, .type = 8,
     .time = 1000, .end_time = 3000, .new_combo = 0, .hit_sample = expected_span::empty_at_end()},
    {.name = "spinner without end time", .body = "100,100,1000,8,0", .stored = false, .records = 0,
     .dropped = 1},
    {.name = "spinner with an empty end time", .body = "100,100,1000,8,0,", .stored = false, .records = 0,
     .dropped = 1},
    {.name = "spinner end time followed by junk", .body = "100,100,1000,8,0,3000x", .stored = false,
     .records = 0, .dropped = 1},
    {.name = "spinner with a bad hit sample", .body = "100,100,1000,8,0,3000,x", .stored = false,
     .records = 0, .dropped = 1},
    {.name = "hold note with end time and hit sample", .body = "64,192,1000,128,0,1500:0:0:0:0:", .x = 64,
     .y = 192, .type = 128, .time = 1000, .end_time = 1500, .new_combo = 0,
     .hit_sample = expected_span::text("0:0:0:0:")},
    {.name = "hold note without parameters", .body = "64,192,1000,128,0", .x = 64, .y = 192, .type = 128,
     .time = 1000, .end_time = 1000, .new_combo = 0},
    {.name = "hold note with a lone comma", .body = "64,192,1000,128,0,", .x = 64, .y = 192, .type = 128,
     .time = 1000, .end_time = 1000, .new_combo = 0},
    {.name = "hold note end time then comma", .body = "64,192,1000,128,0,1500,whatever", .x = 64, .y = 192,
     .type = 128, .time = 1000, .end_time = 1500, .new_combo = 0},
    {.name = "hold note end time alone", .body = "64,192,1000,128,0,1500", .x = 64, .y = 192, .type = 128,
     .time = 1000, .end_time = 1500, .new_combo = 0, .hit_sample = expected_span::empty_at_end()},
    {.name = "hold note end time then empty hit sample", .body = "64,192,1000,128,0,1500:", .x = 64,
     .y = 192, .type = 128, .time = 1000, .end_time = 1500, .new_combo = 0,
     .hit_sample = expected_span::empty_at_end()},
    {.name = "hold note ending before its start", .body = "64,192,1000,128,0,500:0:0:0:0:", .x = 64,
     .y = 192, .type = 128, .time = 1000, .end_time = 1000, .new_combo = 0,
     .hit_sample = expected_span::text("0:0:0:0:")},
    {.name = "hold note ignores combo bits", .body = later_hold, .records = 2, .read = 2, .x = 64, .y = 192,
     .type = 212, .time = 1000, .end_time = 1500, .new_combo = 0,
     .hit_sample = expected_span::empty_at_end()},
    {.name = "hold note with a bad end time", .body = "64,192,1000,128,0,x", .stored = false, .records = 0,
     .dropped = 1},
    {.name = "hold note end time followed by junk", .body = "64,192,1000,128,0,1500x", .stored = false,
     .records = 0, .dropped = 1},
    {.name = "hold note with a bad hit sample", .body = "64,192,1000,128,0,1500:1:x", .stored = false,
     .records = 0, .dropped = 1},
    {.name = "hold note byte after the hit sound", .body = "64,192,1000,128,0;", .stored = false,
     .records = 0, .read = 0, .dropped = 1},
};
INSTANTIATE_TEST_SUITE_P(SpinnersAndHoldNotes, HitObjectCases, testing::ValuesIn(spinner_and_hold_cases));

// Type bits decide the kind in order: circle (1) wins over slider (2) and spinner (8), and spinner
// wins over hold (128). Other bits, such as 256, are kept in type. A type with none of the kind
// bits is dropped. Type -1 has every bit set, so it is a circle with a new combo and colour skip
// 7.
const object_case kind_cases[] = {
    {.name = "circle bit wins over spinner bit", .body = "1,2,100,9,0", .x = 1, .y = 2, .type = 9,
     .time = 100, .end_time = 100},
    {.name = "circle bit wins over slider bit", .body = "1,2,100,3,0", .x = 1, .y = 2, .type = 3,
     .time = 100, .end_time = 100},
    {.name = "spinner bit wins over hold bit", .body = "1,2,100,136,0,300", .x = 256, .y = 192, .type = 136,
     .time = 100, .end_time = 300, .new_combo = 0, .hit_sample = expected_span::empty_at_end()},
    {.name = "other bits are kept", .body = "1,2,100,257,0", .x = 1, .y = 2, .type = 257, .time = 100,
     .end_time = 100},
    {.name = "type 0", .body = "1,2,100,0,0", .stored = false, .records = 0, .dropped = 1},
    {.name = "type 4", .body = "1,2,100,4,0", .stored = false, .records = 0, .dropped = 1},
    {.name = "type 16", .body = "1,2,100,16,0", .stored = false, .records = 0, .dropped = 1},
    {.name = "type 256", .body = "1,2,100,256,0", .stored = false, .records = 0, .dropped = 1},
    {.name = "negative type with the circle bit", .body = "1,2,100,-1,0", .x = 1, .y = 2, .type = -1,
     .time = 100, .end_time = 100, .combo_skip = 7},
};
INSTANTIATE_TEST_SUITE_P(Kinds, HitObjectCases, testing::ValuesIn(kind_cases));

// Lines whose leading fields are not read count only in dropped_records.
const object_case leading_field_cases[] = {
    {.name = "x at the limit", .body = "131072,-131072,1000,1,0", .x = 131072, .y = -131072, .time = 1000,
     .end_time = 1000},
    {.name = "x beyond the limit", .body = "131073,0,1000,1,0", .stored = false, .records = 0, .read = 0,
     .dropped = 1},
    {.name = "y beyond the limit", .body = "0,-131073,1000,1,0", .stored = false, .records = 0, .read = 0,
     .dropped = 1},
    {.name = "time at the limit", .body = "0,0,2147483647,1,0", .time = 2147483647.0,
     .end_time = 2147483647.0},
    {.name = "time beyond the limit", .body = "0,0,2147483648,1,0", .stored = false, .records = 0,
     .read = 0, .dropped = 1},
    {.name = "time beyond the limit with leading zeros", .body = "0,0,0002147483648,1,0", .stored = false,
     .records = 0, .read = 0, .dropped = 1},
    {.name = "ten-digit time with leading zeros", .body = "1,2,0000001000,1,0", .x = 1, .y = 2,
     .time = 1000, .end_time = 1000},
    {.name = "time nan", .body = "0,0,nan,1,0", .stored = false, .records = 0, .read = 0, .dropped = 1},
    {.name = "x inf", .body = "inf,0,0,1,0", .stored = false, .records = 0, .read = 0, .dropped = 1},
    {.name = "missing hit sound", .body = "100,100,1000,1", .stored = false, .records = 0, .read = 0,
     .dropped = 1},
    {.name = "empty hit sound", .body = "100,100,1000,1,", .stored = false, .records = 0, .read = 0,
     .dropped = 1},
    {.name = "hit sound followed by junk", .body = "100,100,1000,1,0x", .stored = false, .records = 0,
     .read = 0, .dropped = 1},
    // The block decoder reads the leading fields before the parameters
    // reject the line; the general reading stops at the hit sound.
    {.name = "zero byte after the hit sound", .body = std::string_view("1,2,3,1,0\0", 10), .stored = false,
     .records = 0, .read = ZARN_FAST_PATHS ? 1u : 0u, .dropped = 1},
    {.name = "fractional type", .body = "100,100,1000,1.5,0", .stored = false, .records = 0, .read = 0,
     .dropped = 1},
    {.name = "type beyond 32 bits", .body = "1,2,3,2147483648,0", .stored = false, .records = 0, .read = 0,
     .dropped = 1},
    {.name = "empty time", .body = "100,100,,1,0", .stored = false, .records = 0, .read = 0, .dropped = 1},
    {.name = "semicolon for a comma", .body = "100;100,1000,1,0", .stored = false, .records = 0, .read = 0,
     .dropped = 1},
    {.name = "single field", .body = "100", .stored = false, .records = 0, .read = 0, .dropped = 1},
};
// Limits: |x| and |y| go up to 131072 and time up to 2147483647, and leading zeros do not hide
// 2147483648. nan, inf, a fractional or over-32-bit type, an empty field or a wrong separator keep
// the leading fields from being read, so read stays 0.
INSTANTIATE_TEST_SUITE_P(LeadingFields, HitObjectCases, testing::ValuesIn(leading_field_cases));

// Format versions up to 127 keep whole coordinates, truncated toward zero.
const object_case version_cases[] = {
    {.name = "version 14 truncates", .body = "1.9,-1.5,1000,1,0", .x = 1, .y = -1, .time = 1000,
     .end_time = 1000},
    {.name = "version 127 truncates", .body = "1.9,-1.5,1000,1,0", .version = 127, .x = 1, .y = -1,
     .time = 1000, .end_time = 1000},
    {.name = "version 128 keeps fractions", .body = "1.9,-1.5,1000,1,0", .version = 128, .x = 1.9f,
     .y = -1.5f, .time = 1000, .end_time = 1000},
    {.name = "version 128, single precision", .body = "0.1,255.123456789,1000,1,0", .version = 128,
     .x = 0.1f, .y = 255.123456789f, .time = 1000, .end_time = 1000},
    {.name = "version 14: no time offset", .body = "100,100,1000,12,0,3000", .x = 256, .y = 192, .type = 12,
     .time = 1000, .end_time = 3000, .hit_sample = expected_span::empty_at_end()},
    {.name = "version 5: no time offset", .body = "100,100,1000,12,0,3000", .version = 5, .x = 256,
     .y = 192, .type = 12, .time = 1000, .end_time = 3000, .hit_sample = expected_span::empty_at_end()},
    {.name = "version 4: spinner times shifted", .body = "100,100,1000,12,0,3000", .version = 4, .x = 256,
     .y = 192, .type = 12, .time = 1024, .end_time = 3024, .hit_sample = expected_span::empty_at_end()},
    {.name = "version 4: circle times shifted", .body = "1,2,1000,1,0", .version = 4, .x = 1, .y = 2,
     .time = 1024, .end_time = 1024},
    {.name = "version 4: hold note end follows its start", .body = "1,2,1000,128,0,500", .version = 4,
     .x = 1, .y = 2, .type = 128, .time = 1024, .end_time = 1024, .new_combo = 0,
     .hit_sample = expected_span::empty_at_end()},
};
// Version 4 adds 24 to times, so 1000 becomes 1024; for the hold note the end 500 lies before that
// start, so the stored end is 1024. Versions up to 127 truncate coordinates toward zero, while 128
// keeps them as float.
INSTANTIATE_TEST_SUITE_P(Versions, HitObjectCases, testing::ValuesIn(version_cases));

// Under version 14, -0.5 truncates to -0.0 and its sign bit must survive, while 0.5 gives +0.0.
TEST(HitObjectVersions, SignOfTruncatedZeroIsKept) {
    const objects_run run("-0.5,0.5,0,1,0");
    ASSERT_EQ(run.objects().size(), 1u);
    EXPECT_TRUE(std::signbit(run.objects()[0].x));
    EXPECT_FALSE(std::signbit(run.objects()[0].y));
}

// ---------------------------------------------------------------- line walk

TEST(HitObjectLines, SkipsEmptyBlankAndCommentLinesUncounted) {
    // Empty lines, lone CR and CRLF endings, lines of white space and // comments (indented or
    // not) are passed over without counting as read or dropped. A lone CR ends a line, so
    // "2,2,2,1,0\r3,3,3,1,0" gives two records. A last line without a line end is still read.
    const objects_run run(
        "\n\r\n\r"
        "1,1,1,1,0\r\n"
        "   \t\v\f\n"
        "// a comment\n"
        " \t// an indented comment\n"
        "//\n"
        "2,2,2,1,0\r"
        "3,3,3,1,0\n"
        "\n"
        "4,4,4,1,0");
    ASSERT_EQ(run.objects().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(run.objects()[i].time, static_cast<double>(i + 1));
    EXPECT_EQ(run.lines_read(), 4u);
    EXPECT_EQ(run.result().dropped_records, 0u);
}

TEST(HitObjectLines, RejectedLinesAreCountedAndTheWalkGoesOn) {
    // Each non-object line here is dropped and the walk moves on. A single slash is no comment,
    // and a header must start at the line's first byte, close its bracket and have only blanks
    // after it. A control byte before // also makes a dropped line. That gives five drops and two
    // reads.
    const objects_run run(
        "/ not a comment\n"
        " [TimingPoints]\n"
        "[TimingPoints\n"
        "[x]y\n"
        "1,1,1,1,0\n"
        "\x01//\n"
        "2,2,2,1,0");
    ASSERT_EQ(run.objects().size(), 2u);
    EXPECT_EQ(run.objects()[1].time, 2.0);
    EXPECT_EQ(run.result().dropped_records, 5u);
    EXPECT_EQ(run.lines_read(), 2u);
}

// A body whose header line ends the section, with the expected stop offset and the records stored
// before it.
struct header_case {
    const char* name;
    std::string_view body;
    size_t stop;  // where the parser returns, as an offset into the body
    // Expected hit_objects_count, the records read before the header.
    size_t records;
};

void PrintTo(const header_case& c, std::ostream* os) { *os << c.name; }

class HitObjectHeaders : public testing::TestWithParam<header_case> {};

// A header ends the section without being dropped, and parsing returns at its bracket.
TEST_P(HitObjectHeaders, EndTheSectionAtTheBracket) {
    const header_case& c = GetParam();
    const parsed_section section(c.body);
    EXPECT_EQ(section.stop, c.stop);
    EXPECT_EQ(section.result.hit_objects_count, c.records);
    EXPECT_EQ(section.result.dropped_records, 0u);
}

// The first line "1,1,1,1,0\n" is 10 bytes, so a stop of 10 is the header's bracket; with CRLF it
// is 11. With no header the stop is the body end. Trailing blanks, an empty name or an unknown
// name still end the section.
const header_case header_cases[] = {
    {"plain header", "1,1,1,1,0\n[TimingPoints]\n2,2,2,1,0\n", 10, 1},
    {"trailing spaces and tabs", "1,1,1,1,0\r\n[TimingPoints] \t \t\r\n2,2,2,1,0", 11, 1},
    {"long trailer", "1,1,1,1,0\n[Colours]                                \t\n2,2,2,1,0", 10, 1},
    {"empty name", "1,1,1,1,0\n[]\n2,2,2,1,0", 10, 1},
    {"unknown name", "[Anything at all]\n2,2,2,1,0", 0, 0},
    {"header as the last line", "1,1,1,1,0\n2,2,2,1,0\n[Events]", 20, 2},
    {"header after a lone CR", "1,1,1,1,0\r[Events]\r2,2,2,1,0", 10, 1},
    {"no header", "1,1,1,1,0\n", 10, 1},
};
INSTANTIATE_TEST_SUITE_P(Headers, HitObjectHeaders, testing::ValuesIn(header_cases));

// With begin equal to end the call returns end at once: the counters keep the caller's values and
// no record is counted. text + 1 is one past the array, so any read would go past it.
TEST(HitObjectLines, StartingAtTheEndChangesNothing) {
    zarn_result result{};
    result.dropped_records = 3;
    result.slow_hit_objects = 4;
    zarn::zarn_hit_object_counts counts{};
    const uint8_t text[1] = {'x'};
    EXPECT_EQ(zarn::zarn_parse_hit_objects(&result, &counts, text + 1, text + 1, 0), text + 1);
    EXPECT_EQ(result.dropped_records, 3u);
    EXPECT_EQ(result.slow_hit_objects, 4u);
    EXPECT_EQ(counts.hit_objects, 0u);
}

TEST(HitObjectLines, LongLinesAndEveryTextEndLength) {
    // A line longer than one block, and texts that end at every offset of
    // the last block: no read past the end, and the same records.
    const std::string long_line = "100,100,1000,1,0,1:2:0:0:" + std::string(100, 'a') + ".wav";
    // Each tail of 0 to 39 spaces moves where the text ends by one more byte.
    for (size_t tail = 0; tail < 40; ++tail) {
        const std::string body = long_line + "\n" + std::string(tail, ' ') + "2,3,4,1,0";
        const objects_run run(body);
        ASSERT_EQ(run.objects().size(), 2u) << tail;
        // The hit sample span covers the whole file name of 100 letters.
        EXPECT_EQ(run.text_of(run.objects()[0].hit_sample), "1:2:0:0:" + std::string(100, 'a') + ".wav");
        EXPECT_EQ(run.objects()[1].time, 4.0);
    }
}

// Counters are added to, not set. "bad" is dropped, and "1,1,1,0,0" is read and then dropped for a
// type without a kind bit, so dropped goes from 10 to 12. The two read lines raise fast plus slow
// from 50 to 52; the sum is checked because which path reads them depends on the build.
TEST(HitObjectLines, CountersAddToTheCallersValues) {
    parsed_sections sections(14);
    sections.result.dropped_records = 10;
    sections.result.slow_hit_objects = 20;
    sections.result.fast_hit_objects = 30;
    sections.parse("1,1,1,1,0\nbad\n1,1,1,0,0\n");
    EXPECT_EQ(sections.result.dropped_records, 12u);
    EXPECT_EQ(sections.result.fast_hit_objects + sections.result.slow_hit_objects, 52u);
}

// ---------------------------------------------------------------- combos

TEST(HitObjectCombos, ObjectAfterASpinnerStartsACombo) {
    // The spinner at 300 has no new-combo bit, yet the slider after it starts a combo, and the
    // junk line between does not clear that. The circles after the slider and after the hold note
    // get 0.
    const objects_run run(
        "1,1,100,1,0\n"     // first: new combo
        "1,1,200,1,0\n"     // plain
        "1,1,300,8,0,400\n"  // spinner without the bit
        "junk\n"             // a rejected line leaves the flag alone
        "1,1,500,2,0,L|2:2,1,10\n"  // slider after the spinner
        "1,1,600,1,0\n"
        "1,1,700,128,0\n"  // hold note
        "1,1,800,1,0\n");
    ASSERT_EQ(run.objects().size(), 7u);
    const uint8_t expected[] = {1, 0, 0, 1, 0, 0, 0};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(run.objects()[i].new_combo, expected[i]) << i;
    EXPECT_EQ(run.objects()[3].combo_skip, 0);
}

TEST(HitObjectCombos, FirstStoredObjectStartsACombo) {
    // Type 0 is dropped, and so is the slider whose length is x. Type 34 = 32 + 2 is a slider
    // without the new-combo bit, but as the first stored object it still starts a combo, with
    // colour skip 0.
    const objects_run run("1,1,100,0,0\n1,1,100,2,0,L|2:2,1,x\n1,1,200,34,0,L|2:2,1,10\n");
    ASSERT_EQ(run.objects().size(), 1u);
    EXPECT_EQ(run.objects()[0].new_combo, 1);
    EXPECT_EQ(run.objects()[0].combo_skip, 0);  // 32 without the new-combo bit
}

// Sections are appended, and the spinner flag carries over through the last
// stored record: a circle with the spinner bit does not set it.
TEST(HitObjectCombos, SpinnerFlagCarriesAcrossSections) {
    // Times run 100, 200, 400, 500, 600, 700. The spinner at 200 ends the first section, so the
    // circle at 400 in the next section starts a combo. Type 9 at 600 is stored as a circle and
    // raises no flag, so the circle at 700 does not start a combo.
    const parsed_document doc(
        "osu file format v14\n"
        "[HitObjects]\n"
        "1,1,100,1,0\n"
        "1,1,200,8,0,300\n"
        "[Colours]\n"
        "Combo1: 1,2,3\n"
        "[HitObjects]\n"
        "1,1,400,1,0\n"
        "1,1,500,1,0\n"
        "[Events]\n"
        "[HitObjects]\n"
        "1,1,600,9,0\n"
        "[HitObjects]\n"
        "1,1,700,1,0\n");
    ASSERT_EQ(doc.result.hit_objects_count, 6u);
    const uint8_t expected[] = {1, 0, 1, 0, 0, 0};
    for (size_t i = 0; i < 6; ++i) {
        // The first two objects are at 100 and 200, and the rest at 400 onward in steps of 100.
        EXPECT_EQ(doc.hit_objects[i].time, i < 2 ? 100.0 * (i + 1) : 100.0 * (i + 2)) << i;
        EXPECT_EQ(doc.hit_objects[i].new_combo, expected[i]) << i;
    }
}

// ---------------------------------------------------------------- full arrays

TEST(HitObjectCapacity, LinesBeyondAFullArrayAreReadAndDropped) {
    // There is room for two records, which the circle at 100 and the spinner at 200 fill. The
    // slider and the circle at 500 are still read (4 reads) but dropped, and the bad line adds a
    // third drop. The slider leaves no slider or point records.
    capacities caps;
    caps.hit_objects = 2;
    const objects_run run(
        "1,1,100,1,0\n"
        "1,1,200,8,0,300\n"
        "1,1,400,2,0,B|1:1|2:2,1,100\n"  // full: no slider, no points
        "1,1,500,1,0\n"
        "bad line\n",
        14, caps);
    ASSERT_EQ(run.objects().size(), 2u);
    EXPECT_TRUE(run.sliders().empty());
    EXPECT_TRUE(run.points().empty());
    EXPECT_EQ(run.lines_read(), 4u);
    EXPECT_EQ(run.result().dropped_records, 3u);
    EXPECT_EQ(run.objects()[1].time, 200.0);
}

TEST(HitObjectCapacity, NoRoomAtAll) {
    // With no room at all, both lines are read and dropped.
    capacities caps;
    caps.hit_objects = 0;
    const objects_run run("1,1,100,1,0\n1,1,200,1,0\n", 14, caps);
    EXPECT_TRUE(run.objects().empty());
    EXPECT_EQ(run.result().dropped_records, 2u);
}

TEST(HitObjectCapacity, FullArrayStaysFullInALaterSection) {
    // One record fills the array in the first section, so the circle in the second [HitObjects]
    // section is dropped instead of stored.
    capacities caps;
    caps.hit_objects = 1;
    const parsed_document doc("osu file format v14\n[HitObjects]\n1,1,100,8,0,200\n[Colours]\n[HitObjects]\n1,1,300,1,0",
                              ZARN_PARSE_ALL_SECTIONS, caps);
    EXPECT_EQ(doc.result.hit_objects_count, 1u);
    EXPECT_EQ(doc.result.dropped_records, 1u);
}

}  // namespace
