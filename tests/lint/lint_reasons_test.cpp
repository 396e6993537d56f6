// zarn lint's reasons: for each broken line, the line number, section and
// words the diagnostic build gives, and that a good line next to it gives
// none. One table across the sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint.h"
#include "support/caller_arrays.h"

namespace {

struct reason_case {
    const char* section;   // the section header line
    const char* line;      // the line under test, third line of the text
    const char* reason;    // words the reason must hold; null: the line is accepted
    // Goes into the header as "osu file format v<version>". The rows for "B|0:0|L|1:1" show a path
    // with a second curve type failing at 14 and passing at 128.
    int version = 14;      // format version of the header line
};

// Rows in pairs of broken and good lines per section. Note that "1000,nan,..." is rejected when
// the seventh field is 1 and accepted when it is 0, and that "1e40" and "2147483648" fail as
// numbers because they are out of range, not because they are misspelled.
const reason_case cases[] = {
    {"[General]", "Mode: 4", "Mode '4' is not 0, 1, 2 or 3"},
    {"[General]", "SampleSet: Loud", "SampleSet 'Loud' is not None, Normal, Soft, Drum"},
    {"[General]", "AudioLeadIn: 2147483648", "AudioLeadIn '2147483648' is not a whole number"},
    {"[General]", "AudioLeadIn: 12", nullptr},
    {"[Difficulty]", "HPDrainRate:high", "HPDrainRate 'high' is not a number"},
    {"[Difficulty]", "ApproachRate: 1e40", "ApproachRate '1e40' is not a number"},
    {"[Difficulty]", "CircleSize: 4.2", nullptr},
    {"[Events]", "2,100", "break is not 'start,end'"},
    {"[Events]", "Break,100,200,300", "break is not 'start,end'"},
    {"[Events]", "2,100,200", nullptr},
    {"[TimingPoints]", "2147483648,500", "time '2147483648' is not a number"},
    {"[TimingPoints]", "1000", "no ',' and beat length"},
    {"[TimingPoints]", "1000,x", "beat length 'x' is not a number"},
    {"[TimingPoints]", "1000,500,,0", "empty field"},
    {"[TimingPoints]", "1000,500,x", "meter 'x' is not a whole number"},
    {"[TimingPoints]", "1000,500,4,0,0,1x0", "field '1x0' is not a whole number"},
    {"[TimingPoints]", "1000,nan,4,0,0,100,1,0", "needs a beat length, not nan"},
    {"[TimingPoints]", "1000,500,4,7", "sample set '7' is not 0, 1, 2 or 3"},
    {"[TimingPoints]", "1000,nan,4,0,0,100,0,0", nullptr},
    {"[Colours]", "Combo1 : 300,0,0", "colour '300,0,0' is not three numbers from 0 to 255"},
    {"[Colours]", "Combo1", "colour line has no ':'"},
    {"[Colours]", "Combo1 :", "no value after ':'"},
    {"[Colours]", "Combo1 : 1,2,3", nullptr},
    {"[HitObjects]", "256,192,2147483648,1,0", "time '2147483648' is not a number"},
    {"[HitObjects]", "256x,192,1000,1,0", "x '256x' is not a number"},
    {"[HitObjects]", "256,192", "y '192' is not a number"},
    {"[HitObjects]", "256,192,1000,x,0", "type 'x' is not a whole number"},
    {"[HitObjects]", "256,192,1000,1,q", "hit sound 'q' is not a whole number"},
    {"[HitObjects]", "256,192,1000,4,0", "hit object has no kind bit: type 4 sets none of"},
    {"[HitObjects]", "256,192,1000,1,0,0:x", "hit sample '0:x' is not colon-separated"},
    {"[HitObjects]", "256,192,1000,8,0", "no parameters for its kind"},
    {"[HitObjects]", "256,192,1000,8,0,x", "spinner end time 'x' is not a number"},
    {"[HitObjects]", "256,192,1000,128,0,x:0:0:0:0:", "hold note end time 'x' is not a number"},
    {"[HitObjects]", "0,0,1000,2,0,X|1:1,1,100", "curve type 'X' is not B, C, L or P"},
    {"[HitObjects]", "0,0,1000,2,0,B0|1:1,1,100", "Bezier degree"},
    {"[HitObjects]", "0,0,1000,2,0,B|x:1,1,100", "slider point 'x:1' has no x"},
    {"[HitObjects]", "0,0,1000,2,0,B|1,1,100", "slider point '1' without y"},
    {"[HitObjects]", "0,0,1000,2,0,B|1:,1,100", "slider point '1:' without y"},
    {"[HitObjects]", "0,0,1000,2,0,B|0:0|L|1:1,1,100", "needs format version 128", 14},
    {"[HitObjects]", "0,0,1000,2,0,B|1:1", "does not end with ',' and the slides"},
    {"[HitObjects]", "0,0,1000,2,0,B|1:1,9001,100", "slides '9001' is not a whole number up to 9000"},
    {"[HitObjects]", "0,0,1000,2,0,B|1:1,1,131073", "length '131073' is not a number"},
    {"[HitObjects]", "0,0,1000,2,0,B|1:1,1,100,0,0:0|x", "edge sets '0:0|x'"},
    {"[HitObjects]", "0,0,1000,2,0,B|1:1,1,100,0,0:0,x", "hit sample 'x'"},
    {"[HitObjects]", "0,0,1000,2,0,B|0:0|L|1:1,1,100", nullptr, 128},
    {"[HitObjects]", "256,192,1000,5,0,0:0:0:0:", nullptr},
};

// Lints one document into arrays of default capacity with every section parsed. The next test
// passes true as the last argument and also gets back findings whose rejected flag is false.
std::vector<zarn_tool::lint_finding> lint(const std::string& text) {
    zarn_test::caller_arrays arrays(zarn_test::capacities{});
    zarn_result result{};
    arrays.hand_to(result);
    return zarn_tool::diagnose(text, result, ZARN_PARSE_ALL_SECTIONS, false);
}

TEST(LintReasons, EachBrokenLineWithItsNumberSectionAndReason) {
    for (const reason_case& c : cases) {
        // Lines end in CRLF here, while the next test uses bare LF.
        const std::string text = "osu file format v" + std::to_string(c.version) + "\r\n" + c.section + "\r\n" +
                                 c.line + "\r\n";
        const std::vector<zarn_tool::lint_finding> findings = lint(text);
        SCOPED_TRACE(std::string(c.section) + " " + c.line);
        if (c.reason == nullptr) {
            // The streamed front() runs only when the expectation fails, that is when findings is
            // not empty, so it never reads an empty vector.
            EXPECT_TRUE(findings.empty()) << findings.front().reason;
            continue;
        }
        // ASSERT rather than EXPECT, so findings[0] below is never read when the count is wrong.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].line, 3u);
        EXPECT_EQ(findings[0].section, c.section);
        EXPECT_EQ(findings[0].text, c.line);
        // Reasons are matched as substrings, so a row holds only the telling part of the wording.
        EXPECT_NE(findings[0].reason.find(c.reason), std::string::npos) << findings[0].reason;
    }
}

// One hit object slot and no colour slots, so the second object and the only colour line cannot be
// stored.
TEST(LintReasons, FullArraysAndPassedOverLines) {
    zarn_test::capacities small{};
    small.hit_objects = 1;
    small.combo_colours = 0;
    zarn_test::caller_arrays arrays(small);
    zarn_result result{};
    arrays.hand_to(result);
    const std::string text =
        "osu file format v14\n[Events]\nSprite,Foreground,Centre,\"a.png\",320,240\n[Colours]\nCombo1 : 1,2,3\n"
        "Border : 1,2,3\n[HitObjects]\n1,1,1,1,0\n2,2,2,1,0\n";
    const std::vector<zarn_tool::lint_finding> all = zarn_tool::diagnose(text, result, ZARN_PARSE_ALL_SECTIONS, true);
    ASSERT_EQ(all.size(), 4u);
    const struct {
        size_t line;
        bool rejected;
        const char* reason;
    } expected[] = {
        {3, false, "event line not decoded"},
        {5, true, "array full: record not stored"},
        {6, false, "not Combo1 to Combo8"},
        {9, true, "array full: record not stored"},
    };
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].line, expected[i].line);
        EXPECT_EQ(all[i].rejected, expected[i].rejected);
        EXPECT_NE(all[i].reason.find(expected[i].reason), std::string::npos) << all[i].reason;
    }
}

}  // namespace
