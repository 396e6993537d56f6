// The map-level checks: one small broken map per rule, and no finding on the
// well-formed maps of the bench corpus, tests/data and the bundled sample.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus.h"
#include "support/api_run.h"
#include "zarn_checks.h"

namespace {

using zarn_test::api_run;
using zarn_test::guard_buffer;

// 28 lines; the line numbers in the cases count from here.
const std::string well_formed =
    "osu file format v14\n"
    "\n"
    "[General]\n"
    "AudioFilename: a.mp3\n"
    "Mode: 0\n"
    "\n"
    "[Metadata]\n"
    "Title:T\n"
    "\n"
    "[Difficulty]\n"
    "HPDrainRate:5\n"
    "SliderMultiplier:1.4\n"
    "\n"
    "[Events]\n"
    "0,0,\"bg.jpg\",0,0\n"
    "2,5000,6000\n"
    "\n"
    "[TimingPoints]\n"
    "0,500,4,2,0,100,1,0\n"
    "1000,-50,4,2,0,100,0,0\n"
    "\n"
    "[Colours]\n"
    "Combo1 : 255,0,0\n"
    "\n"
    "[HitObjects]\n"
    "256,192,1000,1,0,0:0:0:0:\n"
    "100,100,1500,2,0,B|200:200|300:100,1,140\n"
    "256,192,2000,12,0,4000,0:0:0:0:\n";

// Replaces only the first occurrence. A missing `from` fails the test but returns the text
// unchanged, so the remaining cases still run.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Parses the text on a guard page with the v2 engine, then runs the map checks over both the bytes
// and that parse result.
std::vector<zarn_map_finding> findings_of(const std::string& text) {
    const guard_buffer buffer(text);
    const api_run run(zarn_engine_v2(), buffer);
    std::vector<zarn_map_finding> findings(8);
    // The returned count may exceed the room given, because findings past the capacity are still
    // counted; hence the shrink to the smaller of the two.
    const uint64_t count = zarn_check_map(buffer.data(), buffer.size(), &run.result, ZARN_PARSE_ALL_SECTIONS,
                                          findings.data(), findings.size());
    findings.resize(std::min<uint64_t>(count, findings.size()));
    return findings;
}

// A description longer than 255 bytes comes back cut short, since only the 256-byte buffer is
// written.
std::string words_of(const zarn_map_finding& finding) {
    char words[256];
    zarn_describe_map_finding(&finding, words, sizeof words);
    return words;
}

// What a case expects of its first finding; the rules of all of them.
struct expected_finding {
    int32_t rule;
    // This field and the next hold the section the lines stand in and the section they look like.
    // In the timing case the words name [Events] for 5 and [TimingPoints] for 6, and the other
    // cases follow the header order of well_formed.
    int32_t section;
    int32_t looks_like;
    uint64_t first_line;
    uint64_t last_line;
    uint32_t count;
};

struct broken_map {
    const char* name;
    std::string text;
    expected_finding first;
    std::vector<int32_t> rules;
};

TEST(MapChecks, EachRuleOnASmallBrokenMap) {
    const std::vector<broken_map> cases = {
        {"difficulty header deleted", replaced(well_formed, "[Difficulty]\n", ""),
         {ZARN_CHECK_MISPLACED_LINES, 3, 4, 10, 11, 2},
         {ZARN_CHECK_MISPLACED_LINES, ZARN_CHECK_MISSING_SECTION}},
        {"timing header deleted", replaced(well_formed, "[TimingPoints]\n", ""),
         {ZARN_CHECK_MISPLACED_LINES, 5, 6, 18, 19, 2},
         {ZARN_CHECK_MISPLACED_LINES, ZARN_CHECK_MISSING_SECTION}},
        {"general header deleted", replaced(well_formed, "[General]\n", ""),
         {ZARN_CHECK_MISPLACED_LINES, ZARN_CHECK_BEFORE_SECTIONS, 1, 3, 4, 2},
         {ZARN_CHECK_MISPLACED_LINES, ZARN_CHECK_MISSING_SECTION}},
        {"object header deleted", replaced(well_formed, "[HitObjects]\n", ""),
         {ZARN_CHECK_MISPLACED_LINES, 7, 8, 25, 27, 3},
         {ZARN_CHECK_MISPLACED_LINES, ZARN_CHECK_MISSING_SECTION}},
        {"colour header deleted", replaced(well_formed, "[Colours]\n", ""),
         {ZARN_CHECK_MISPLACED_LINES, 6, 0, 22, 22, 1},
         {ZARN_CHECK_MISPLACED_LINES}},
        {"object lines among timing points", replaced(well_formed, "1000,-50,4,2,0,100,0,0\n", "1000,-50,4,2,0,100,0,0\n64,64,900,1,0,0:0:0:0:\n"),
         {ZARN_CHECK_MISPLACED_LINES, 6, 8, 21, 21, 1},
         {ZARN_CHECK_MISPLACED_LINES}},
        // A line of numbers alone may be a timing point: one that runs past a
        // block of 32 bytes starts a run among the objects, and a circle
        // without its hit sample continues it.
        {"timing lines among objects",
         replaced(well_formed, "256,192,2000,12,0,4000,0:0:0:0:\n",
                  "256,192,2000,12,0,4000,0:0:0:0:\n1000.000000000000,500.00000000000,4,2,0,100,1,0\n"
                  "256,192,3500,1,0\n"),
         {ZARN_CHECK_MISPLACED_LINES, 8, 6, 29, 30, 2},
         {ZARN_CHECK_MISPLACED_LINES}},
        {"setting among objects", well_formed + "SliderTickRate: 2\n",
         {ZARN_CHECK_MISPLACED_LINES, 8, 4, 29, 29, 1},
         {ZARN_CHECK_MISPLACED_LINES}},
        // A ':' in a storyboard line makes no setting of it.
        {"object among storyboard lines",
         replaced(well_formed, "2,5000,6000\n",
                  "2,5000,6000\nSprite,Foreground,Centre,\"C:x.png\",320,240\n64,64,900,1,0,0:0:0:0:\n"),
         {ZARN_CHECK_MISPLACED_LINES, 5, 8, 18, 18, 1},
         {ZARN_CHECK_MISPLACED_LINES}},
        {"key given twice", replaced(well_formed, "Mode: 0\n", "Mode: 0\nMode: 1\n"),
         {ZARN_CHECK_KEY_REPEATED, 1, 1, 5, 6, 2},
         {ZARN_CHECK_KEY_REPEATED}},
        {"no object", well_formed.substr(0, well_formed.find("256,192,1000")),
         {ZARN_CHECK_NO_OBJECTS, 0, 0, 0, 0, 0},
         {ZARN_CHECK_NO_OBJECTS}},
        {"no beat length", replaced(well_formed, "0,500,4,2,0,100,1,0", "0,-500,4,2,0,100,1,0"),
         {ZARN_CHECK_NO_BEAT_LENGTH, 0, 0, 0, 0, 0},
         {ZARN_CHECK_NO_BEAT_LENGTH}},
        {"objects before timing",
         replaced(replaced(well_formed, "0,500,4,2,0,100,1,0", "1200,500,4,2,0,100,1,0"), "1000,-50", "1300,-50"),
         {ZARN_CHECK_OBJECTS_BEFORE_TIMING, 0, 0, 0, 0, 1},
         {ZARN_CHECK_OBJECTS_BEFORE_TIMING}},
        {"objects out of order", replaced(well_formed, "256,192,2000,12", "256,192,1200,12"),
         {ZARN_CHECK_OBJECTS_OUT_OF_ORDER, 0, 0, 0, 0, 1},
         {ZARN_CHECK_OBJECTS_OUT_OF_ORDER}},
        {"object off the playfield", replaced(well_formed, "256,192,1000,1", "513,192,1000,1"),
         {ZARN_CHECK_OBJECTS_OFF_PLAYFIELD, 0, 0, 0, 0, 1},
         {ZARN_CHECK_OBJECTS_OFF_PLAYFIELD}},
    };
    // Each case checks the whole list of rules in order first, then the details of the first
    // finding alone.
    for (const broken_map& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<zarn_map_finding> findings = findings_of(c.text);
        std::vector<int32_t> rules;
        for (const zarn_map_finding& f : findings) rules.push_back(f.rule);
        EXPECT_EQ(rules, c.rules);
        // Asserted only after the rule list is compared, so a case that finds nothing still
        // reports which rules it expected before stopping here.
        ASSERT_FALSE(findings.empty());
        const zarn_map_finding& f = findings[0];
        EXPECT_EQ(f.rule, c.first.rule);
        // Map-wide findings such as no objects carry no lines, so their section fields are not
        // compared; a repeated key is always compared because it names a line range.
        if (f.first_line != 0 || f.rule == ZARN_CHECK_KEY_REPEATED) {
            EXPECT_EQ(f.section, c.first.section);
            EXPECT_EQ(f.looks_like, c.first.looks_like);
        }
        EXPECT_EQ(f.first_line, c.first.first_line);
        EXPECT_EQ(f.last_line, c.first.last_line);
        EXPECT_EQ(f.count, c.first.count) << words_of(f);
    }
}

TEST(MapChecks, WordsNameTheLikelyCause) {
    const std::vector<zarn_map_finding> findings = findings_of(replaced(well_formed, "[TimingPoints]\n", ""));
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(words_of(findings[0]),
              "lines 18-19 (2 lines) look like timing points but stand in [Events]: is the [TimingPoints] header "
              "missing?");
    // An 8-byte buffer holds 7 characters and the terminator, yet the call returns the full
    // length, so a caller can learn the size it needs.
    char small[8];
    const size_t length = zarn_describe_map_finding(&findings[0], small, sizeof small);
    EXPECT_EQ(length, words_of(findings[0]).size());
    EXPECT_EQ(std::string(small), words_of(findings[0]).substr(0, 7));
}

TEST(MapChecks, CapacityBoundsWhatIsWrittenNotWhatIsCounted) {
    // Two faults in one map: the deleted [Difficulty] header gives a misplaced run and a missing
    // section, and the second Mode line gives a repeated key, three findings in all.
    const std::string text = replaced(replaced(well_formed, "[Difficulty]\n", ""), "Mode: 0\n", "Mode: 0\nMode: 1\n");
    const guard_buffer buffer(text);
    const api_run run(zarn_engine_v2(), buffer);
    zarn_map_finding one[2];
    // A sentinel just past the one-slot capacity shows that the call writes no further than the
    // capacity it was given.
    one[1].rule = -7;
    EXPECT_EQ(zarn_check_map(buffer.data(), buffer.size(), &run.result, ZARN_PARSE_ALL_SECTIONS, one, 1), 3u);
    EXPECT_EQ(one[1].rule, -7);
    // With no parse result, no sections and no output array, the checks still count the same three
    // findings from the bytes alone.
    EXPECT_EQ(zarn_check_map(buffer.data(), buffer.size(), nullptr, 0, nullptr, 0), 3u);
}

bool well_formed_map_is_clean(const std::string& name, const std::string& text) {
    const std::vector<zarn_map_finding> findings = findings_of(text);
    // Reports each finding as its own failure, with the map's name and its description, so a
    // regression shows every rule it tripped.
    for (const zarn_map_finding& f : findings) ADD_FAILURE() << name << ": " << words_of(f);
    return findings.empty();
}

TEST(MapChecks, NothingSuspiciousInWellFormedMaps) {
    EXPECT_TRUE(well_formed_map_is_clean("well_formed", well_formed));
    // Checks 1 MiB of seeded corpus at the default seed.
    for (const zarn_corpus::corpus_file& file : zarn_corpus::generate_corpus(zarn_corpus::default_seed, 1 << 20))
        EXPECT_TRUE(well_formed_map_is_clean(file.name, file.text));
    for (const char* name : {"samples/sample.beatmap", "tests/data/classic_v3.beatmap", "tests/data/mania_v12.beatmap",
                             "tests/data/segmented_v128.beatmap", "tests/data/standard_v14.beatmap"}) {
        // Files are read in binary mode so their line endings reach the checks unchanged.
        std::ifstream in(std::string(ZARN_SOURCE_DIR) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A file that cannot be read fails here, rather than being checked as an empty text.
        ASSERT_FALSE(text.str().empty()) << name;
        EXPECT_TRUE(well_formed_map_is_clean(name, text.str()));
    }
}

}  // namespace
