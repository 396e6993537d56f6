// Text spans, UseSkinSprites, and the enumerations Countdown and SampleSet.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fields/enum_lookup.h"
#include "fields_support.h"
#include "support/guard_buffer.h"

namespace {

using zarn_fields_test::parse_settings;

// The two blanks after the colon and the trailing " \r\n" are trimmed. The stored span must point
// into the parsed text itself, and no record may be dropped.
TEST(FieldsText, EveryTextKeyStoresItsSpan) {
    struct text_key {
        const char* section;
        const char* key;
        zarn_span zarn_result::*field;
    };
    const text_key keys[] = {
        {"[General]", "AudioFilename", &zarn_result::audio_filename},
        {"[General]", "OverlayPosition", &zarn_result::overlay_position},
        {"[General]", "SkinPreference", &zarn_result::skin_preference},
        {"[Editor]", "Bookmarks", &zarn_result::bookmarks},
        {"[Metadata]", "Title", &zarn_result::title},
        {"[Metadata]", "TitleUnicode", &zarn_result::title_unicode},
        {"[Metadata]", "Artist", &zarn_result::artist},
        {"[Metadata]", "ArtistUnicode", &zarn_result::artist_unicode},
        {"[Metadata]", "Creator", &zarn_result::creator},
        {"[Metadata]", "Version", &zarn_result::version},
        {"[Metadata]", "Source", &zarn_result::source},
        {"[Metadata]", "Tags", &zarn_result::tags},
    };
    for (const auto& k : keys) {
        const std::string value = std::string("value of ") + k.key;
        const auto doc = parse_settings(k.section, std::string(k.key) + ":  " + value + " \r\n");
        const zarn_span& span = doc.result.*k.field;
        EXPECT_TRUE(doc.points_into_text(span)) << k.key;
        EXPECT_EQ(doc.span(span), value) << k.key;
        EXPECT_EQ(doc.result.dropped_records, 0u) << k.key;
    }
}

// Quotes, backslashes and commas are kept, a value of blanks alone gives an empty span, and the
// last line wins. The UTF-8 blanks U+3000 (E3 80 80) and U+00A0 (C2 A0) are trimmed from both
// ends.
TEST(FieldsText, TextValuesAreKeptAsWritten) {
    struct text_case {
        std::string_view line;
        std::string_view stored;
    };
    const text_case cases[] = {
        {"AudioFilename: audio.mp3", "audio.mp3"},
        {"AudioFilename:", ""},
        {"AudioFilename: \t ", ""},
        {"AudioFilename: \"a,b\\n.mp3\"", "\"a,b\\n.mp3\""},
        {"AudioFilename: C:\\x.mp3", "C:\\x.mp3"},
        {"AudioFilename: a.mp3\nAudioFilename: b.mp3", "b.mp3"},
        {"AudioFilename: \xE3\x80\x80\xE6\x9B\xB2.mp3\xC2\xA0", "\xE6\x9B\xB2.mp3"},
    };
    for (const auto& c : cases) {
        const auto doc = parse_settings("[General]", c.line);
        EXPECT_EQ(doc.span(doc.result.audio_filename), c.stored) << c.line;
        EXPECT_TRUE(doc.points_into_text(doc.result.audio_filename)) << c.line;
    }
    // Spans are not split as lists: inner blanks and commas stay in place.
    const auto tags = parse_settings("[Metadata]", "Tags: a b  c");
    EXPECT_EQ(tags.span(tags.result.tags), "a b  c");
    const auto bookmarks = parse_settings("[Editor]", "Bookmarks: 100, 200,300");
    EXPECT_EQ(bookmarks.span(bookmarks.result.bookmarks), "100, 200,300");
}

// After trimming, the flag is 1 when the first byte is '1' and 0 otherwise, whatever follows. Even
// an empty value writes 0 over the starting 7, and no value is ever dropped.
TEST(FieldsText, UseSkinSpritesLooksAtTheFirstByteOnly) {
    struct flag_case {
        std::string_view value;
        uint8_t stored;
    };
    const flag_case cases[] = {{"1", 1}, {"10", 1}, {"1x", 1}, {" 1 ", 1}, {"0", 0},
                               {"true", 0}, {"", 0}, {"01", 0}, {"+1", 0}};
    for (const auto& c : cases) {
        const auto doc = parse_settings("[General]", "UseSkinSprites:" + std::string(c.value));
        EXPECT_EQ(doc.result.use_skin_sprites, c.stored) << c.value;
        EXPECT_EQ(doc.result.dropped_records, 0u) << c.value;
    }
}

struct enum_case {
    std::string_view value;
    bool accepted;
    int32_t stored;  // meaningful when accepted
};

// A refused value must leave the starting -77 and count one dropped record. An accepted one must
// store its number and count none.
void expect_enum_field(const char* key, int32_t zarn_result::*field, const enum_case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const enum_case& c = cases[i];
        const auto doc = parse_settings("[General]", std::string(key) + ":" + std::string(c.value));
        EXPECT_EQ(doc.result.*field, c.accepted ? c.stored : -77) << key << " '" << c.value << "'";
        EXPECT_EQ(doc.result.dropped_records, c.accepted ? 0u : 1u) << key << " '" << c.value << "'";
    }
}

// Names are case-sensitive: None is 0, Normal 1, HalfSpeed 2 and DoubleSpeed 3. A comma list of
// names combines into one value, with blanks allowed around each name. An empty name, a leading or
// trailing comma, a semicolon or an inner space refuses the line. Any 32-bit integer is taken as
// it stands, -2147483648 included, unlike AudioLeadIn.
TEST(FieldsText, CountdownTakesNumbersAndWords) {
    const enum_case cases[] = {
        {"HalfSpeed", true, 2},
        {"2", true, 2},
        {" None", true, 0},
        {"DoubleSpeed", true, 3},
        {"Normal, HalfSpeed", true, 3},
        {"Normal ,\tHalfSpeed ", true, 3},
        {"HalfSpeed,Normal,None", true, 3},
        {"7", true, 7},
        {"-1", true, -1},
        {"+5", true, 5},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"halfspeed", false, 0},
        {"Normal,", false, 0},
        {"Normal, ", false, 0},
        {",Normal", false, 0},
        {"Normal,,HalfSpeed", false, 0},
        {"Half Speed", false, 0},
        {"", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"2x", false, 0},
        {"-", false, 0},
        {"DoubleSpeedX", false, 0},
        {"Normal;HalfSpeed", false, 0},
    };
    expect_enum_field("Countdown", &zarn_result::countdown, cases, std::size(cases));
}

// Names and numbers are limited to None 0, Normal 1, Soft 2 and Drum 3. A list, even of valid
// names, is refused, as is any number outside 0..3.
TEST(FieldsText, SampleSetTakesOneOfFourSets) {
    const enum_case cases[] = {
        {"Soft", true, 2}, {"Drum", true, 3},  {"None", true, 0},   {"Normal", true, 1},
        {"3", true, 3},    {"+0", true, 0},    {" 1 ", true, 1},    {"4", false, 0},
        {"-1", false, 0},  {"Normal,Soft", false, 0}, {"Normal,", false, 0}, {"1,", false, 0},
        {"soft", false, 0}, {"", false, 0},
    };
    expect_enum_field("SampleSet", &zarn_result::sample_set, cases, std::size(cases));
}

// Soft stands after Loud is refused, and 2 stands after x is refused; each refusal counts one
// dropped record.
TEST(FieldsText, RejectedSecondValueKeepsTheFirst) {
    const auto doc = parse_settings("[General]", "SampleSet: Soft\nSampleSet: Loud\nCountdown: 2\nCountdown: x\n");
    EXPECT_EQ(doc.result.sample_set, 2);
    EXPECT_EQ(doc.result.countdown, 2);
    EXPECT_EQ(doc.result.dropped_records, 2u);
}

TEST(FieldsText, EnumLookupBlanksAndTokenLength) {
    struct lookup_case {
        std::string_view text;
        bool ok;
        int32_t value;
    };
    // Blanks here are space and 0x09..0x0D; longer names than the table's
    // longest fail without a lookup.
    const lookup_case cases[] = {
        {"\v\f Normal \r", true, 1},
        {"\t12\n", true, 12},
        {"1 2", false, 0},
        {"Normal\v,\fHalfSpeed", true, 3},
        {"HalfSpeedHalfSpeed", false, 0},
        {"0000000000000000000003", true, 3},
        {"99999999999999999999999", false, 0},
    };
    // Called directly on the Countdown table. Numbers are read with blanks around them, and a list
    // separated by a vertical tab and a form feed combines to 3. A 22-digit number padded with
    // leading zeros passes even though it is longer than any name, while digits past 32 bits fail.
    for (const auto& c : cases) {
        const zarn_test::guard_buffer text(c.text);
        const zarn::zarn_enum_value v = zarn::zarn_lookup_enum(text.size(), text.bytes(), zarn::zarn_countdown_table);
        EXPECT_EQ(v.ok, c.ok) << testing::PrintToString(std::string(c.text));
        if (c.ok) EXPECT_EQ(v.value, c.value) << testing::PrintToString(std::string(c.text));
    }
}

}  // namespace
