// How the walk hands list sections to their readers: the time offset fixed
// at the first section header, running counts shared by repeated sections,
// the colour loop, and the count words at the end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/document.h"

namespace {

using zarn_test::capacities;
using zarn_test::parsed_document;

TEST(EngineSections, TimeOffsetIsFixedAtTheFirstSectionHeader) {
    struct offset_case {
        std::string_view header;
        int32_t caller_version;
        double start;
    };
    // A header below 5, a negative one, or no header with a caller version below 5 moves every
    // time by 24; 5 and above leave times as written. The break 1000 to 5000 becomes start to
    // start + 4000.
    const offset_case cases[] = {
        {"osu file format v14\n", 0, 1000.0},
        {"osu file format v5\n", 0, 1000.0},
        {"osu file format v4\n", 99, 1024.0},
        {"osu file format v-3\n", 99, 1024.0},
        {"", 0, 1024.0},  // no header line: the caller's version decides
        {"", 4, 1024.0},
        {"", 5, 1000.0},
    };
    for (const auto& c : cases) {
        // A zeroed record, so the caller's version is the only value preset.
        zarn_result initial{};
        initial.format_version = c.caller_version;
        // The header line, if any, comes before [Events], the first section header, where the
        // offset is fixed.
        const std::string text = std::string(c.header) + "[Events]\n2,1000,5000\n[TimingPoints]\n1000,500,4,2,0,100,1,0\n";
        const parsed_document doc(text, ZARN_PARSE_ALL_SECTIONS, {}, &initial);
        ASSERT_EQ(doc.result.breaks_count, 1u) << text;
        EXPECT_EQ(doc.breaks[0].start_time, c.start) << text;
        EXPECT_EQ(doc.breaks[0].end_time, c.start + 4000.0) << text;
        ASSERT_EQ(doc.result.timing_points_count, 1u) << text;
        EXPECT_EQ(doc.timing_points[0].time, c.start) << text;
    }
}

TEST(EngineSections, HeaderWithTrailingBlanksIsRecognised) {
    // Trailing blanks include a tab and, on the first header, a CR before the LF.
    const parsed_document doc("osu file format v14\n[Events] \t\r\n2,1000,5000\n[TimingPoints]\t\n1000,500,4,2,0,100,1,0\n",
                              ZARN_PARSE_EVENTS | ZARN_PARSE_TIMING_POINTS);
    EXPECT_EQ(doc.result.breaks_count, 1u);
    EXPECT_EQ(doc.result.timing_points_count, 1u);
}

TEST(EngineSections, RepeatedSectionsAppendTheirRecords) {
    // Counts run on across repeated sections, so the second [Events] and [Colours] append at index
    // 1. The second [Colours] header ends in CR LF.
    const parsed_document doc(
        "osu file format v14\n[Events]\n2,100,200\n[Colours]\nCombo1: 255,0,0\n[Events]\n2,300,400\n"
        "[Colours]\r\nCombo2: 0,128,255\n",
        ZARN_PARSE_EVENTS | ZARN_PARSE_COLOURS);
    ASSERT_EQ(doc.result.breaks_count, 2u);
    EXPECT_EQ(doc.breaks[0].start_time, 100.0);
    EXPECT_EQ(doc.breaks[1].start_time, 300.0);
    ASSERT_EQ(doc.result.combo_colours_count, 2u);
    EXPECT_EQ(doc.combo_colours[0], 0xFF0000u);
    EXPECT_EQ(doc.combo_colours[1], 0x0080FFu);
}

TEST(EngineSections, ColourLoopSkipsBlankAndCommentLinesAndStopsAtAHeader) {
    zarn_result initial{};
    initial.dropped_records = 1;
    // Blank, blank-only and comment lines are skipped, and a space before the colon is accepted. "
    // [Colours]" is no header, so the loop goes on to Combo2. [Metadata] ends the loop, so Combo3
    // is not a colour.
    const parsed_document doc(
        "[Colours]\r\n\r\n  \t\n// Combo1: x\n  //Combo1: y\nCombo1 : 1,2,3\n [Colours]\nCombo2: 4,5,6\n[Metadata]\nCombo3: 7,8,9\n",
        ZARN_PARSE_COLOURS | ZARN_PARSE_METADATA, {}, &initial);
    ASSERT_EQ(doc.result.combo_colours_count, 2u);
    EXPECT_EQ(doc.combo_colours[0], 0x010203u);
    EXPECT_EQ(doc.combo_colours[1], 0x040506u);
    EXPECT_EQ(doc.result.dropped_records, 2u);  // " [Colours]" has no colon
}

TEST(EngineSections, EarlyStopReadsNothingAfterIt) {
    // Without passing, the unrequested [TimingPoints] ends the scan, so the second [Events] is
    // never reached.
    const parsed_document doc("[Events]\n2,1,2\n[TimingPoints]\n0,500,4,2,0,100,1,0\n[Events]\n2,3,4\n",
                              ZARN_PARSE_EVENTS);
    EXPECT_EQ(doc.result.breaks_count, 1u);
    EXPECT_EQ(doc.result.timing_points_count, 0u);
    // [Storyboard] is unrecognised and passing is requested, so the scan reaches the second
    // [Events].
    const parsed_document past("[Events]\n2,1,2\n[Storyboard]\nx\n[Events]\n2,3,4\n",
                               ZARN_PARSE_EVENTS | ZARN_PARSE_PAST_UNRECOGNISED);
    EXPECT_EQ(past.result.breaks_count, 2u);
    // A leading unrequested section is skipped until the first requested one.
    const parsed_document skipped("[TimingPoints]\n0,500,4,2,0,100,1,0\n[Events]\n2,3,4\n", ZARN_PARSE_EVENTS);
    EXPECT_EQ(skipped.result.breaks_count, 1u);
    EXPECT_EQ(skipped.result.timing_points_count, 0u);
}

TEST(EngineSections, CountWordsReplaceTheCapacities) {
    capacities caps;
    caps.breaks = 1;
    // On return each count word holds the number of records written instead of the capacity.
    // Breaks holds 1, and every section not read holds 0.
    const parsed_document doc("[Events]\n2,1,2\n2,3,4\n", ZARN_PARSE_EVENTS, caps);
    EXPECT_EQ(doc.result.breaks_count, 1u);
    EXPECT_EQ(doc.result.timing_points_count, 0u);
    EXPECT_EQ(doc.result.combo_colours_count, 0u);
    EXPECT_EQ(doc.result.hit_objects_count, 0u);
    EXPECT_EQ(doc.result.velocity_presets_count, 0u);
}

}  // namespace
