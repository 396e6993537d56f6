// [TimingPoints]: the line rules, defaults, meter and NaN rules, the walk
// over a section and the capacity of the array. Every text ends at a guard
// page.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "sections/timing_points/line_walk.h"
#include "support/document.h"
#include "support/guard_buffer.h"
#include "support/guarded_array.h"

namespace {

// Records are copied out so that they outlive the guard buffer and the guarded array of one parse.
struct timing_run {
    std::vector<zarn_timing_point> records;
    uint32_t dropped = 0;
    size_t stopped_at = 0;  // offset of the returned position
};

// Runs the section parser over `text` with an array of `capacity` records
// (plus one slot behind it that must stay untouched) and a running count
// that starts at `already_stored`.
timing_run parse_timing(std::string_view text, size_t capacity = 16, int32_t time_offset = 0) {
    zarn_test::guard_buffer buffer(text);
    zarn_test::guarded_array<zarn_timing_point> storage(capacity);
    zarn_result result{};
    result.timing_points = storage.data();
    // The count word holds the capacity on entry; the parser bounds its writes by it and leaves it
    // as it is (checked below).
    result.timing_points_count = capacity;
    // The running count starts at zero here, so records are written from slot 0 on.
    uint64_t count = 0;
    const uint8_t* stop =
        zarn::zarn_parse_timing_points(&result, &count, buffer.bytes(), buffer.end(), time_offset);

    timing_run run;
    EXPECT_LE(count, capacity);
    EXPECT_EQ(result.timing_points_count, capacity) << "the capacity stays until the parse ends";
    EXPECT_TRUE(storage.slot_behind_untouched());
    // Only the first `count` slots are copied; slots past them were never written.
    run.records = storage.first(count);
    run.dropped = result.dropped_records;
    // The offset of the returned pointer: the text size when the parse ran to the end, or the
    // start of a header line.
    run.stopped_at = static_cast<size_t>(stop - buffer.bytes());
    return run;
}

// The member defaults are the values a line of only time and beat length takes, so `point{1000,
// 500, 3}` stands for a line that also sets the meter to 3.
struct point {
    double time;
    double beat_length;
    int32_t meter = 4;
    int32_t sample_set = 0;
    int32_t sample_index = 0;
    int32_t volume = 100;
    int uninherited = 1;
    int32_t effects = 0;
};

void expect_point(const zarn_timing_point& actual, const point& expected, const std::string& context) {
    SCOPED_TRACE(context);
    // Reals are compared by their bits, so -0.0 and 0.0 differ; `1000,-0` must keep the sign.
    EXPECT_EQ(std::bit_cast<uint64_t>(actual.time), std::bit_cast<uint64_t>(expected.time)) << actual.time;
    // NaN never equals itself, so only its kind and sign are checked: `-nan` must come out as a
    // positive NaN.
    if (std::isnan(expected.beat_length)) {
        EXPECT_TRUE(std::isnan(actual.beat_length));
        EXPECT_FALSE(std::signbit(actual.beat_length)) << "a NaN beat length is positive";
    } else {
        EXPECT_EQ(std::bit_cast<uint64_t>(actual.beat_length), std::bit_cast<uint64_t>(expected.beat_length))
            << actual.beat_length;
    }
    EXPECT_EQ(actual.meter, expected.meter);
    EXPECT_EQ(actual.sample_set, expected.sample_set);
    EXPECT_EQ(actual.sample_index, expected.sample_index);
    EXPECT_EQ(actual.volume, expected.volume);
    EXPECT_EQ(actual.uninherited, expected.uninherited);
    EXPECT_EQ(actual.effects, expected.effects);
}

const double nan = std::nan("");

struct line_case {
    const char* line;
    std::optional<point> expected;  // nullopt: the line is rejected
};

// Each line is read alone, then once more followed by a CR LF and another
// line, so that it is read both at the text end and inside the text.
void check_lines(const std::vector<line_case>& cases) {
    // The second text adds a comment line, which the parser neither reads nor counts, so both
    // texts must give the same record or the same single drop.
    for (const auto& c : cases) {
        for (const std::string& text : {std::string(c.line), std::string(c.line) + "\r\n//next"}) {
            const timing_run run = parse_timing(text);
            const std::string context = "line: " + std::string(c.line);
            EXPECT_EQ(run.stopped_at, text.size()) << context;
            if (c.expected) {
                ASSERT_EQ(run.records.size(), 1u) << context;
                EXPECT_EQ(run.dropped, 0u) << context;
                expect_point(run.records[0], *c.expected, context);
            } else {
                EXPECT_EQ(run.records.size(), 0u) << context;
                // A rejected line stores nothing and adds one to the dropped records.
                EXPECT_EQ(run.dropped, 1u) << context;
            }
        }
    }
}

// Missing trailing fields take the defaults, blanks around a field are allowed, and fields past
// the eighth are ignored.
TEST(TimingPoints, ShortLinesTakeTheDefaults) {
    check_lines({
        {"1000,500", point{1000, 500}},
        {"1000,-50,4,2,1,60,0,1", point{1000, -50, 4, 2, 1, 60, 0, 1}},
        {"1000,500,3", point{1000, 500, 3}},
        {"1000,500,3,1", point{1000, 500, 3, 1}},
        {"1000,500,3,1,2", point{1000, 500, 3, 1, 2}},
        {"1000,500,3,1,2,70", point{1000, 500, 3, 1, 2, 70}},
        {"1000,500,3,1,2,70,0", point{1000, 500, 3, 1, 2, 70, 0}},
        {" 1000 , 500 ", point{1000, 500}},
        {"\t1000,500 ,4", point{1000, 500}},
        {"1000,500,4,0,0,100,1,0,extra,fields", point{1000, 500}},
        {"1000,500,4,0,0,100,1,0,", point{1000, 500}},
    });
}

// The time must fit a signed 32-bit integer: 2147483647 is read, 2147483648 rejected; reals and
// exponents are read, but infinity, NaN, a missing comma or an empty second field reject the line.
TEST(TimingPoints, TimeRules) {
    check_lines({
        {"2147483647,500", point{2147483647.0, 500}},
        {"-2147483647,500", point{-2147483647.0, 500}},
        {"2147483648,500", std::nullopt},
        {"12.5,500", point{12.5, 500}},
        {"1e3,500", point{1000, 500}},
        {"inf,500", std::nullopt},
        {"nan,500", std::nullopt},
        {"x,500", std::nullopt},
        {"1000", std::nullopt},
        {"1000 ", std::nullopt},
        {"1000;500", std::nullopt},
        {"1000,", std::nullopt},
    });
}

// A NaN beat length is kept only on a full line whose uninherited field is 0; `1000,NaN` and the
// line with uninherited 1 are rejected.
TEST(TimingPoints, BeatLengthRules) {
    check_lines({
        {"1000,NaN,4,0,0,100,0,0", point{1000, nan, 4, 0, 0, 100, 0, 0}},
        {"1000,-nan,4,0,0,100,0,0", point{1000, nan, 4, 0, 0, 100, 0, 0}},
        {"1000,NaN", std::nullopt},
        {"1000,nan,4,0,0,100,1,0", std::nullopt},
        {"1000,3000000000", std::nullopt},
        {"1000,2147483647", point{1000, 2147483647.0}},
        {"1000,-0", point{1000, -0.0}},
        {"1000,333.333333333333333", point{1000, 333.333333333333333}},
        {"1000,inf,4,0,0,100,0,0", std::nullopt},
        {"1000,0x10", std::nullopt},
        {"1000,,4", std::nullopt},
    });
}

// Leading zeros are read as digits; a `0` followed by other text gives the default 4, while `3x`,
// a sign, a leading blank or an empty meter reject the line.
TEST(TimingPoints, MeterRules) {
    check_lines({
        {"1000,500,0", point{1000, 500, 0}},
        {"1000,500,00", point{1000, 500, 0}},
        {"1000,500,07", point{1000, 500, 7}},
        {"1000,500,0x", point{1000, 500, 4}},
        {"1000,500,0 x,1", point{1000, 500, 4, 1}},
        {"1000,500, 3 ", point{1000, 500, 3}},
        {"1000,500,-2", std::nullopt},
        {"1000,500,x", std::nullopt},
        {"1000,500, 0", std::nullopt},
        {"1000,500,3x", std::nullopt},
        {"1000,500,,0", std::nullopt},
    });
}

// Only the first byte of the uninherited field decides: `10` and `1x` give 1, while ` 1` and `2`
// give 0; sample set 4 or -1 and an effects value past 2147483647 reject the line.
TEST(TimingPoints, IntegerFieldsAndUninherited) {
    check_lines({
        {"1000,500,4,3,-5,+60,1,2147483647", point{1000, 500, 4, 3, -5, 60, 1, 2147483647}},
        {"1000,500,4, 2 ,1,60,1,0", point{1000, 500, 4, 2, 1, 60, 1, 0}},
        {"1000,500,4,4,0,100,1,0", std::nullopt},
        {"1000,500,4,-1,0,100,1,0", std::nullopt},
        {"1000,500,4,0,0,100,1,2147483648", std::nullopt},
        {"1000,500,4,0,x,100,1,0", std::nullopt},
        {"1000,500,4,0,0,1 00,1,0", std::nullopt},
        {"1000,500,4,0,0,100,10,0", point{1000, 500, 4, 0, 0, 100, 1, 0}},
        {"1000,500,4,0,0,100,1x,0", point{1000, 500, 4, 0, 0, 100, 1, 0}},
        {"1000,500,4,0,0,100, 1,0", point{1000, 500, 4, 0, 0, 100, 0, 0}},
        {"1000,500,4,0,0,100,2,0", point{1000, 500, 4, 0, 0, 100, 0, 0}},
        {"1000,500,4,0,0,100,1,", std::nullopt},
        {"1000,500,4,0,0,100,,0", std::nullopt},
        {"1000,500,", std::nullopt},
    });
}

// The offset goes on after the range check: 1000 becomes 1024 and -2147483647 becomes -2147483623,
// while 2147483648 is rejected whatever the offset.
TEST(TimingPoints, TimeOffsetIsAddedAfterTheRangeCheck) {
    const timing_run run = parse_timing("1000,500\n-2147483647,500,4,0,0,100,1,0\n2147483648,500", 16, 24);
    ASSERT_EQ(run.records.size(), 2u);
    EXPECT_EQ(run.records[0].time, 1024.0);
    EXPECT_EQ(run.records[1].time, -2147483623.0);
    EXPECT_EQ(run.dropped, 1u);
}

// A header ends the section only with `[` as its first byte and nothing but blanks after `]`; `[]`
// counts, but a leading blank, a missing `]` or text after it make an ordinary line, dropped, and
// the parse goes on.
TEST(TimingPoints, SectionEndsAtAHeaderLine) {
    struct header_case {
        const char* text;
        size_t records;
        uint32_t dropped;
        const char* stops_at;  // the rest of the text from where the parser stopped
    };
    const header_case cases[] = {
        {"1,500\n[Colours]\n2,500", 1, 0, "[Colours]\n2,500"},
        {"1,500\r\n[Colours] \t \r\n2,500", 1, 0, "[Colours] \t \r\n2,500"},
        {"1,500\r[]\r2,500", 1, 0, "[]\r2,500"},
        {"1,500\n [Colours]\n2,500", 2, 1, ""},
        {"1,500\n[\n2,500", 2, 1, ""},
        {"1,500\n[Colours\n2,500", 2, 1, ""},
        {"1,500\n[Colours]x\n2,500", 2, 1, ""},
        {"[HitObjects]", 0, 0, "[HitObjects]"},
        {"", 0, 0, ""},
    };
    for (const auto& c : cases) {
        const timing_run run = parse_timing(c.text);
        const std::string_view text(c.text);
        EXPECT_EQ(run.records.size(), c.records) << c.text;
        EXPECT_EQ(run.dropped, c.dropped) << c.text;
        EXPECT_EQ(text.substr(run.stopped_at), c.stops_at) << c.text;
    }
}

TEST(TimingPoints, SkippedLinesAndLineEnds) {
    // Empty, blank-only and comment lines are neither read nor counted; LF,
    // CR and CR LF end lines alike and the last line needs no terminator.
    const timing_run run = parse_timing(
        "\n\r\n\r  \t\x0b\x0c\n// comment\n   // indented comment\n1,500\r2,500\r\n3,500\n\n\r\n4,500");
    // Vertical tab and form feed count as blanks, so that line is skipped as well.
    ASSERT_EQ(run.records.size(), 4u);
    EXPECT_EQ(run.dropped, 0u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(run.records[i].time, static_cast<double>(i + 1));
}

TEST(TimingPoints, LongLinesAndTheWindowEdge) {
    // Lines that end right before, at and after the 64th byte, with their
    // CR LF split across the window edge, and lines far longer than it.
    const std::string pad63(63 - std::string("1,500,4,0,0,100,1,").size(), '0');
    // 18 bytes of fields plus 45 zeros: 63 bytes, so the CR is the 64th byte and the LF the first
    // of the next window.
    const std::string line63 = "1,500,4,0,0,100,1," + pad63;  // 63 bytes: CR at 63, LF at 64
    const std::string line64 = "2,500,4,0,0,100,1,0" + std::string(45, '0');
    // Extra fields past the eighth are ignored however long the line grows: 200 bytes here.
    const std::string line200 = "3,500,4,0,0,100,1,0,ignored" + std::string(173, 'x');
    // The trailing `x` after 150 zeros rejects the line, the one drop expected below.
    const std::string long_rejected = "4,500,4,0,0,100,1," + std::string(150, '0') + "x";
    const std::string text = line63 + "\r\n" + line64 + "\r\n" + line200 + "\r\n" + long_rejected + "\n5,500";
    const timing_run run = parse_timing(text);
    ASSERT_EQ(run.records.size(), 4u);
    EXPECT_EQ(run.dropped, 1u);
    EXPECT_EQ(run.records[0].time, 1.0);
    EXPECT_EQ(run.records[1].time, 2.0);
    EXPECT_EQ(run.records[2].time, 3.0);
    EXPECT_EQ(run.records[3].time, 5.0);
    // The 45 zeros of the 63-byte line still read as effects 0.
    EXPECT_EQ(run.records[0].effects, 0);
}

TEST(TimingPoints, TwoSectionsAppendInTextOrder) {
    const std::string text = "1,500\n2,-100,4,0,0,100,0,0\n[Colours]\nCombo1:1,2,3\n[TimingPoints]\n3,250\nx";
    zarn_test::guard_buffer buffer(text);
    std::vector<zarn_timing_point> storage(8);
    zarn_result result{};
    result.timing_points = storage.data();
    result.timing_points_count = storage.size();
    uint64_t count = 0;
    const uint8_t* stop = zarn::zarn_parse_timing_points(&result, &count, buffer.bytes(), buffer.end(), 0);
    ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(stop), 9), "[Colours]");
    const uint8_t* second_body = buffer.bytes() + text.find("3,250");
    // The same result and count go to the second call, so its record lands in slot 2 and the
    // trailing `x` adds to the same dropped count.
    EXPECT_EQ(zarn::zarn_parse_timing_points(&result, &count, second_body, buffer.end(), 0), buffer.end());
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(storage[0].time, 1.0);
    EXPECT_EQ(storage[1].time, 2.0);
    EXPECT_EQ(storage[2].time, 3.0);
    EXPECT_EQ(result.dropped_records, 1u);
}

TEST(TimingPoints, FullArrayDropsTheRest) {
    // Records that no longer fit are counted; nothing is written behind the
    // capacity (parse_timing checks the slot behind the array).
    const timing_run full = parse_timing("1,500\n2,500\nbad\n3,500\n4,500", 2);
    ASSERT_EQ(full.records.size(), 2u);
    EXPECT_EQ(full.records[1].time, 2.0);
    EXPECT_EQ(full.dropped, 3u);

    // With capacity 0 every line is dropped, even well-formed ones.
    const timing_run none = parse_timing("1,500\n2,500", 0);
    EXPECT_EQ(none.records.size(), 0u);
    EXPECT_EQ(none.dropped, 2u);
}

TEST(TimingPoints, DroppedRecordsAreAddedToTheCallersCount) {
    zarn_test::guard_buffer buffer("x\n1,500\ny");
    zarn_timing_point storage[2];
    zarn_result result{};
    result.timing_points = storage;
    result.timing_points_count = 2;
    // The parser adds its drops to this value: `x` and `y` make 5 + 2 = 7.
    result.dropped_records = 5;
    uint64_t count = 0;
    zarn::zarn_parse_timing_points(&result, &count, buffer.bytes(), buffer.end(), 0);
    EXPECT_EQ(result.dropped_records, 7u);
    EXPECT_EQ(count, 1u);
}

// Through the whole engine: the offset of old format versions, sections
// that are repeated, skipped or not requested, and the count word.
TEST(TimingPointsDocument, SectionsOfADocument) {
    // The first section gives two records; `3000,500` under [Events] is not a timing point; the
    // second section drops `bad` and reads the NaN line, for three records and one drop.
    const std::string text =
        "osu file format v14\r\n[TimingPoints]\r\n1000,500,4,2,1,60,1,0\r\n-5,-100\r\n\r\n[Colours]\r\n"
        "Combo1:1,2,3\r\n[Events]\r\n3000,500\r\n[TimingPoints]\r\nbad\r\n4000,NaN,4,0,0,100,0,0";
    const zarn_test::parsed_document doc(text);
    ASSERT_EQ(doc.result.timing_points_count, 3u);
    EXPECT_EQ(doc.timing_points[0].time, 1000.0);
    EXPECT_EQ(doc.timing_points[0].volume, 60);
    EXPECT_EQ(doc.timing_points[1].beat_length, -100.0);
    EXPECT_EQ(doc.timing_points[2].time, 4000.0);
    EXPECT_TRUE(std::isnan(doc.timing_points[2].beat_length));
    EXPECT_EQ(doc.result.dropped_records, 1u);

    // With the flag cleared the sections are skipped and the count word stays 0.
    const zarn_test::parsed_document not_requested(text, ZARN_PARSE_ALL_SECTIONS & ~ZARN_PARSE_TIMING_POINTS);
    EXPECT_EQ(not_requested.result.timing_points_count, 0u);
    const zarn_test::parsed_document absent("osu file format v14\n[General]\nMode: 0\n");
    EXPECT_EQ(absent.result.timing_points_count, 0u);
}

TEST(TimingPointsDocument, OldVersionsShiftEveryTime) {
    // Format version 4 adds 24 to each time: 1000 becomes 1024 and 0 becomes 24.
    const zarn_test::parsed_document doc("osu file format v4\n[TimingPoints]\n1000,500\n0,250,4,0,0,100,0,0\n");
    ASSERT_EQ(doc.result.timing_points_count, 2u);
    EXPECT_EQ(doc.timing_points[0].time, 1024.0);
    EXPECT_EQ(doc.timing_points[1].time, 24.0);
}

TEST(TimingPointsDocument, CapacityBoundsTheCount) {
    zarn_test::capacities caps;
    caps.timing_points = 2;
    // The count word reports the records stored, 2, and the third line is dropped.
    const zarn_test::parsed_document doc("osu file format v14\n[TimingPoints]\n1,500\n2,500\n3,500\n", ZARN_PARSE_ALL_SECTIONS,
                                         caps);
    EXPECT_EQ(doc.result.timing_points_count, 2u);
    EXPECT_EQ(doc.result.dropped_records, 1u);
    EXPECT_EQ(doc.timing_points[1].time, 2.0);
}

}  // namespace
