// [Colours] lines: comments, key and value trimming, the three components
// with an optional fourth, the Combo1 to Combo8 keys, and the array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/colours.h"
#include "support/document.h"
#include "support/guard_buffer.h"
#include "support/guarded_array.h"

namespace {

// The stored colours, plus the dropped-record count that rejected or unfitting lines raise.
struct colour_run {
    std::vector<uint32_t> colours;
    uint32_t dropped = 0;
};

// Hands every line to the colour reader, as the document walk does, with an
// array of `capacity` colours and one slot behind it that must stay untouched.
colour_run read_colour_lines(const std::vector<std::string>& lines, size_t capacity = 16) {
    // The guarded array keeps one slot past `capacity` so that a write one colour too far can be
    // detected.
    zarn_test::guarded_array<uint32_t> storage(capacity);
    zarn_result result{};
    result.combo_colours = storage.data();
    result.combo_colours_count = capacity;
    uint64_t count = 0;
    // The reader keeps its stored count through this pointer, separate from
    // result.combo_colours_count, which holds the capacity throughout the parse.
    zarn::zarn_colour_state state{&result, &count};
    for (const std::string& line : lines) {
        zarn_test::guard_buffer buffer(line);
        zarn::zarn_parse_colour_line(&state, buffer.size(), buffer.bytes());
    }
    EXPECT_LE(count, capacity);
    EXPECT_TRUE(storage.slot_behind_untouched());
    EXPECT_EQ(result.combo_colours_count, capacity) << "the capacity stays until the parse ends";
    // Only the first `count` slots were written; the colour reader never touches the rest.
    return {storage.first(count), result.dropped_records};
}

enum class outcome { stored, ignored, rejected };

struct colour_case {
    const char* line;
    outcome expected;
    uint32_t colour = 0;
};

TEST(Colours, OneLine) {
    // A colour packs as 0x00RRGGBB: 255,128,0 gives 0x00FF8000. The number after Combo may carry
    // blanks, leading zeros or a plus sign, but must fall in 1 to 8. After the third comma
    // anything may follow except another comma. A well-formed value under another key is ignored,
    // yet an out-of-range one such as Border's 300 is rejected, so values are checked whatever the
    // key.
    const colour_case cases[] = {
        {"Combo1 : 255,128,0", outcome::stored, 0x00FF8000},
        {"Combo1:255,128,0 // orange", outcome::stored, 0x00FF8000},
        {"Combo1:255,128,0//", outcome::stored, 0x00FF8000},
        {"  Combo1 : 255,0,0", outcome::stored, 0x00FF0000},
        {"\tCombo1\t:\t255,0,0\t", outcome::stored, 0x00FF0000},
        {"Combo 1 : 10,20,30", outcome::stored, 0x000A141E},
        {"Combo01 : 10,20,30", outcome::stored, 0x000A141E},
        {"Combo+3 : 10,20,30", outcome::stored, 0x000A141E},
        {"Combo8 : 0,0,1", outcome::stored, 0x00000001},
        {"Combo1 : 255, 128 , 0", outcome::stored, 0x00FF8000},
        {"Combo1 : +255,0,0", outcome::stored, 0x00FF0000},
        {"Combo1 : 255,0,0,128", outcome::stored, 0x00FF0000},
        {"Combo1 : 255,0,0,", outcome::stored, 0x00FF0000},
        {"Combo1 : 255,0,0,anything at all", outcome::stored, 0x00FF0000},
        {"Combo1 : 0,0,0", outcome::stored, 0x00000000},
        {"Combo1:a:1,2,3", outcome::rejected},  // the value starts after the first colon
        {"Combo9 : 10,20,30", outcome::ignored},
        {"Combo0 : 10,20,30", outcome::ignored},
        {"Combo-1 : 10,20,30", outcome::ignored},
        {"combo1 : 10,20,30", outcome::ignored},
        {"Combo : 10,20,30", outcome::ignored},
        {"Combo1x : 10,20,30", outcome::ignored},
        {"Combo2147483648 : 10,20,30", outcome::ignored},
        {"Combo\x0b" "1 : 10,20,30", outcome::stored, 0x000A141E},
        {"\x0b" "Combo1 : 10,20,30", outcome::ignored},
        {"SliderTrackOverride : 10,20,30", outcome::ignored},
        {"Border : 255,255,255", outcome::ignored},
        {"Border : 300,0,0", outcome::rejected},
        {"Combo1 : 255,0", outcome::rejected},
        {"Combo1 : 255", outcome::rejected},
        {"Combo1 : 256,0,0", outcome::rejected},
        {"Combo1 : -1,0,0", outcome::rejected},
        {"Combo1 : 255,,0", outcome::rejected},
        {"Combo1 : ,1,2", outcome::rejected},
        {"Combo1 : 1,2,", outcome::rejected},
        {"Combo1 : 1,2,3,4,5", outcome::rejected},
        {"Combo1 : 1,2,3,,", outcome::rejected},
        {"Combo1 : 1x,2,3", outcome::rejected},
        {"Combo1 : 1 2,2,3", outcome::rejected},
        {"Combo1 : 1.5,2,3", outcome::rejected},
        {"Combo1 = 255,0,0", outcome::rejected},
        {"Combo1 :", outcome::rejected},
        {"Combo1 : \t ", outcome::rejected},
        {"Combo1 : // 255,0,0", outcome::rejected},
        {"Combo1 // : 255,0,0", outcome::rejected},
        {"", outcome::rejected},
    };
    // Stored means one colour and no drop, rejected means one drop and no colour, and ignored
    // means neither.
    for (const auto& c : cases) {
        const colour_run run = read_colour_lines({c.line});
        EXPECT_EQ(run.colours.size(), c.expected == outcome::stored ? 1u : 0u) << c.line;
        EXPECT_EQ(run.dropped, c.expected == outcome::rejected ? 1u : 0u) << c.line;
        if (c.expected == outcome::stored && run.colours.size() == 1) EXPECT_EQ(run.colours[0], c.colour) << c.line;
    }
}

TEST(Colours, LongLinesUseTheBlockSearches) {
    // Runs of 40 blanks and 33 tabs and a 100-byte tail make the trimming, the ':' search and the
    // '//' search cross long stretches. The third line's key is 106 bytes long and is ignored, not
    // dropped.
    const std::string blanks(40, ' ');
    const std::string tabs(33, '\t');
    const colour_run run = read_colour_lines({
        blanks + "Combo1" + tabs + ":" + blanks + "1," + blanks + "2" + tabs + ",3" + blanks,
        "Combo2:" + blanks + "4,5,6" + tabs + "// " + std::string(100, '/'),
        "Border" + std::string(100, 'x') + ":1,2,3",
    });
    EXPECT_EQ(run.colours, (std::vector<uint32_t>{0x00010203, 0x00040506}));
    EXPECT_EQ(run.dropped, 0u);
}

TEST(Colours, StoredInTextOrderWhateverTheNumber) {
    // Nine lines into room for 16: the stored order is the text order, whatever the combo numbers
    // are. A second Combo1 is appended at index 8 instead of replacing index 1, and index 7 holds
    // Combo8's 8,0,0 as 0x00080000.
    std::vector<std::string> lines = {"Combo2 : 0,0,255", "Combo1 : 255,0,0"};
    for (int i = 3; i <= 8; ++i) lines.push_back("Combo" + std::to_string(i) + " : " + std::to_string(i) + ",0,0");
    lines.push_back("Combo1 : 1,1,1");
    const colour_run run = read_colour_lines(lines);
    ASSERT_EQ(run.colours.size(), 9u);
    EXPECT_EQ(run.colours[0], 0x000000FFu);
    EXPECT_EQ(run.colours[1], 0x00FF0000u);
    EXPECT_EQ(run.colours[7], 0x00080000u);
    EXPECT_EQ(run.colours[8], 0x00010101u);
}

TEST(Colours, FullArrayDropsTheRest) {
    // With room for two colours, Border is ignored and counts nowhere, Combo3 is dropped for lack
    // of room, and Combo4 is dropped as malformed.
    const colour_run run = read_colour_lines({"Combo1:1,1,1", "Combo2:2,2,2", "Border:0,0,0", "Combo3:3,3,3",
                                              "Combo4:999,0,0"},
                                             2);
    EXPECT_EQ(run.colours, (std::vector<uint32_t>{0x00010101, 0x00020202}));
    EXPECT_EQ(run.dropped, 2u);  // Combo3 did not fit; Combo4 is malformed

    // With a capacity of zero, even the first valid colour is dropped.
    const colour_run none = read_colour_lines({"Combo1:1,1,1"}, 0);
    EXPECT_EQ(none.colours.size(), 0u);
    EXPECT_EQ(none.dropped, 1u);
}

// Through the whole engine: the colour loop skips blank and comment lines,
// hands indented lines over whole, and two sections append.
TEST(ColoursDocument, SectionsOfADocument) {
    // CRLF lines are used, SliderBorder is ignored, and "Combo3 : 1,2" is dropped with only two
    // components. The second [Colours] section appends Combo1:1,1,1 as the third colour, even
    // though it is the last line and has no line ending.
    const std::string text =
        "osu file format v14\r\n[Colours]\r\n\r\n// comment\r\n  Combo2 : 0,0,255\r\n\tCombo1 : 255,0,0 // red\r\n"
        "SliderBorder : 255,255,255\r\nCombo3 : 1,2\r\n[General]\r\nMode: 0\r\n[Colours]\r\nCombo1:1,1,1";
    const zarn_test::parsed_document doc(text);
    // After the parse, combo_colours_count holds the number stored, no longer the capacity.
    ASSERT_EQ(doc.result.combo_colours_count, 3u);
    EXPECT_EQ(doc.combo_colours[0], 0x000000FFu);
    EXPECT_EQ(doc.combo_colours[1], 0x00FF0000u);
    EXPECT_EQ(doc.combo_colours[2], 0x00010101u);
    EXPECT_EQ(doc.result.dropped_records, 1u);

    // When only [General] is requested, the colour lines are neither stored nor counted as
    // dropped.
    const zarn_test::parsed_document not_requested(text, ZARN_PARSE_GENERAL);
    EXPECT_EQ(not_requested.result.combo_colours_count, 0u);
    EXPECT_EQ(not_requested.result.dropped_records, 0u);
}

TEST(ColoursDocument, CapacityBoundsTheCount) {
    zarn_test::capacities caps;
    // One slot for two valid colours: the first is kept and the second is counted as dropped.
    caps.combo_colours = 1;
    const zarn_test::parsed_document doc("osu file format v14\n[Colours]\nCombo1:1,1,1\nCombo2:2,2,2\n", ZARN_PARSE_COLOURS,
                                         caps);
    EXPECT_EQ(doc.result.combo_colours_count, 1u);
    EXPECT_EQ(doc.result.dropped_records, 1u);
    EXPECT_EQ(doc.combo_colours[0], 0x00010101u);
}

}  // namespace
