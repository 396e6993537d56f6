// The shared rules of include/zarn_rules.h that every surface calls.
#include <gtest/gtest.h>

#include <string>

#include "support/caller_arrays.h"
#include "zarn_rules.h"

namespace {

// Texts made of the shortest line of each element, repeated: the
// capacities of the rule must hold all of them, counted lines or not.
TEST(ArrayCapacity, HoldsTextsOfTheShortestElements) {
    // Each shape opens one section and repeats its shortest record 400 times, so the text is as
    // dense in records of that element as it can be.
    const struct {
        const char* head;
        const char* line;
    } shapes[] = {
        {"[HitObjects]\n", "0,0,0,1,0\n"},
        {"[HitObjects]\n", "0,0,0,2,0,L|0:0|0:0|0:0,1\n"},
        {"[HitObjects]\r", "0,0,0,2,0,B|0:0|L|0:0|P|0:0,1\r"},
        {"[TimingPoints]\n", "0,0\n"},
        {"[Events]\n", "2,0,0\n"},
        {"[Colours]\n", "Combo1:0,0,0\n"},
        {"[Editor]\nVelocityPresets:", "0,"},
    };
    for (const auto& shape : shapes) {
        std::string text = std::string("osu file format v128\n") + shape.head;
        for (int i = 0; i < 400; ++i) text += shape.line;
        // Runs twice: once with the line count left uncounted and once with the text's counted
        // lines, since the capacities must hold every record either way.
        for (const uint64_t lines : {ZARN_LINES_UNCOUNTED, zarn_rules_line_count(text.data(), text.size())}) {
            zarn_test::capacities caps;
// For each array listed by ZARN_CALLER_ARRAYS, its capacity comes from zarn_array_capacity with
// that entry's number, the text's size and the line count of this pass.
#define ZARN_CAPACITY(unused, name, element, sections, number) \
    caps.name = zarn_array_capacity(number, text.size(), lines);
            ZARN_CALLER_ARRAYS(ZARN_CAPACITY, -)
#undef ZARN_CAPACITY
            zarn_test::caller_arrays arrays(caps);
            zarn_result result{};
            // The arrays must be handed to the result before parse, which writes records into
            // them.
            arrays.hand_to(result);
            zarn_engine_v2()->parse(text.data(), text.size(), &result, zarn_options{ZARN_PARSE_ALL_SECTIONS, {0, 0}});
            // No dropped record means each array computed above had room for every record the
            // parse found.
            EXPECT_EQ(result.dropped_records, 0u) << shape.line << " with lines " << lines;
        }
    }
}

TEST(SectionNames, EverySpellingAndNothingElse) {
    const struct {
        const char* name;
        uint32_t bits;
    } cases[] = {
        {"general", ZARN_PARSE_GENERAL},
        {"TimingPoints", ZARN_PARSE_TIMING_POINTS},
        {"timing_points", ZARN_PARSE_TIMING_POINTS},
        {"hit-objects", ZARN_PARSE_HIT_OBJECTS},
        {"hitobjects", ZARN_PARSE_HIT_OBJECTS},
        {"colors", ZARN_PARSE_COLOURS},
        {"past unrecognized", ZARN_PARSE_PAST_UNRECOGNISED},
        {"ALL", ZARN_PARSE_ALL_SECTIONS},
        {"hit_object", 0},
        {"", 0},
        {"_", 0},
        {"allx", 0},
    };
    // The length is passed on its own, so the empty name is a name of length 0 and gives no bits.
    for (const auto& c : cases) EXPECT_EQ(zarn_rules_section_bits(c.name, std::string(c.name).size()), c.bits) << c.name;
    // Every bit set in 0x3fe is a defined section bit, so nothing is left over.
    EXPECT_EQ(zarn_rules_undefined_bits(0x3fe), 0u);
    // In 0x401 neither set bit is a defined one, so both come back.
    EXPECT_EQ(zarn_rules_undefined_bits(0x401), 0x401u);
}

// A byte-order mark and blanks before the header still count as a beatmap, as does a negative
// version; a header after 5000 blanks or on a later line does not, and a NUL byte makes the text
// not text.
TEST(TextKind, BeatmapsAndTheThreeOtherKinds) {
    const struct {
        std::string text;
        int kind;
    } cases[] = {
        {"osu file format v14\n[General]\n", ZARN_TEXT_BEATMAP},
        {"\xEF\xBB\xBF  osu file format v-3\r\n", ZARN_TEXT_BEATMAP},
        {"", ZARN_TEXT_EMPTY},
        {" \r\n\t", ZARN_TEXT_EMPTY},
        {std::string(5000, ' ') + "osu file format v14", ZARN_TEXT_NO_HEADER},
        {std::string("osu file format v14\n\0", 21), ZARN_TEXT_NOT_TEXT},
        {"osu file format v\n", ZARN_TEXT_NO_HEADER},
        {"[General]\nosu file format v14\n", ZARN_TEXT_NO_HEADER},
    };
    for (const auto& c : cases) EXPECT_EQ(zarn_rules_text_kind(c.text.data(), c.text.size()), c.kind) << c.text;
}

// The words every surface says after "not a beatmap: ", and none for a
// beatmap or a number that is no kind.
TEST(TextKind, WordsOfEachKindThatIsNoBeatmap) {
    EXPECT_STREQ(zarn_rules_text_kind_words(ZARN_TEXT_EMPTY), "empty file");
    EXPECT_STREQ(zarn_rules_text_kind_words(ZARN_TEXT_NOT_TEXT), "not text (binary data)");
    EXPECT_STREQ(zarn_rules_text_kind_words(ZARN_TEXT_NO_HEADER), "no format header in the first line");
    EXPECT_EQ(zarn_rules_text_kind_words(ZARN_TEXT_BEATMAP), nullptr);
    // Numbers outside the kinds, above or below, give no words.
    EXPECT_EQ(zarn_rules_text_kind_words(4), nullptr);
    EXPECT_EQ(zarn_rules_text_kind_words(-1), nullptr);
}

}  // namespace
