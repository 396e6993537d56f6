// Integer and flag settings: one reading rule, then each key's own folding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fields_support.h"

namespace {

using zarn_fields_test::parse_settings;
using zarn_fields_test::recognisable_record;

// Equals the -77 that recognisable_record puts in every integer setting, so a field still holding
// it after parsing was never written. A case expecting it is a rejected one.
constexpr int64_t untouched = -77;

struct int_case {
    std::string_view value;
    int64_t stored;  // `untouched` when the value is rejected
};

// For each case, parses one "key:value" line, with no blank after the colon, in the given section
// of a version-14 document. It then checks the stored field, and that a rejected value counts as
// exactly one dropped record and an accepted one as none. The template lets one helper serve
// fields of every integer width.
template <typename Field>
void expect_int_key(const char* section, const char* key, Field zarn_result::*field,
                    std::initializer_list<int_case> cases) {
    for (const auto& c : cases) {
        const auto doc = parse_settings(section, std::string(key) + ":" + std::string(c.value));
        const std::string where = std::string(key) + " '" + std::string(c.value) + "'";
        // Widened to int64 so that fields of every width compare against the same expectations.
        EXPECT_EQ(static_cast<int64_t>(doc.result.*field), c.stored) << where;
        EXPECT_EQ(doc.result.dropped_records, c.stored == untouched ? 1u : 0u) << where;
    }
}

// The rule admits blanks around the number, one leading sign and leading zeros. It refuses a unit,
// an inner blank, a fraction, an empty value, a lone sign, a sign followed by a blank, a hex
// prefix and digits past the 32-bit range.
TEST(FieldsInt, ReadingRuleSharedByEveryKey) {
    expect_int_key("[General]", "SampleVolume", &zarn_result::sample_volume,
                   {{"70", 70},
                    {"  70 ", 70},
                    {"+70", 70},
                    {"-0", 0},
                    {"0070", 70},
                    {"70%", untouched},
                    {"7 0", untouched},
                    {"70.0", untouched},
                    {"", untouched},
                    {"+", untouched},
                    {"- 5", untouched},
                    {"0x10", untouched},
                    {"99999999999999999999999", untouched}});
    // The accepted range is symmetric: -2147483648 is refused although it fits in 32 bits.
    expect_int_key("[General]", "AudioLeadIn", &zarn_result::audio_lead_in,
                   {{"-2147483647", -2147483647}, {"2147483647", 2147483647},
                    {"-2147483648", untouched}, {"2147483648", untouched}});
    expect_int_key("[General]", "CountdownOffset", &zarn_result::countdown_offset, {{"-3", -3}, {"x", untouched}});
    // GridSize keeps a negative value; no range is applied to it.
    expect_int_key("[Editor]", "GridSize", &zarn_result::grid_size, {{"32", 32}, {"-8", -8}, {"4a", untouched}});
}

TEST(FieldsInt, ValueEndingInACarriageReturnOrOtherBlank) {
    // The split trims Unicode white space; a value handed over with a blank
    // inside the number's tail is still read by the blank rule.
    const auto doc = parse_settings("[General]", "SampleVolume: 12\r");
    // The carriage return after 12 was trimmed before the number was read.
    EXPECT_EQ(doc.result.sample_volume, 12);
    const auto vt = parse_settings("[General]", "SampleVolume: 12 \v\f");
    EXPECT_EQ(vt.result.sample_volume, 12);
    // The UTF-8 bytes C2 A0 are U+00A0, a Unicode blank, so they are trimmed as well.
    const auto nbsp = parse_settings("[General]", "SampleVolume: 12\xC2\xA0");
    EXPECT_EQ(nbsp.result.sample_volume, 12);
    // The explicit length of 17 keeps the zero byte inside the value. A zero byte is not a blank,
    // so the value is refused and the field keeps -77.
    const auto nul = parse_settings("[General]", std::string_view("SampleVolume: 12\0", 17));
    EXPECT_EQ(nul.result.sample_volume, untouched);
}

// Only 0 to 3 are stored. Any other number is refused and counted as dropped, just like a word.
TEST(FieldsInt, ModeAcceptsOnlyTheFourModes) {
    expect_int_key("[General]", "Mode", &zarn_result::mode,
                   {{"0", 0}, {"3", 3}, {"03", 3}, {"+2", 2}, {"4", untouched}, {"-1", untouched},
                    {"2147483647", untouched}, {"-2147483647", untouched}, {"mania", untouched}});
}

// Any integer is accepted: exactly 1 turns the flag on, and every other number stores 0 without a
// dropped record. Only text that is not a number leaves the starting 7 and counts one dropped
// record.
TEST(FieldsInt, FlagsAreOnOnlyForOne) {
    const std::pair<const char*, uint8_t zarn_result::*> flags[] = {
        {"LetterboxInBreaks", &zarn_result::letterbox_in_breaks},
        {"WidescreenStoryboard", &zarn_result::widescreen_storyboard},
        {"EpilepsyWarning", &zarn_result::epilepsy_warning},
        {"SpecialStyle", &zarn_result::special_style},
        {"SamplesMatchPlaybackRate", &zarn_result::samples_match_playback_rate},
    };
    for (const auto& [key, field] : flags) {
        for (const int_case& c : {int_case{"1", 1}, {"+1", 1}, {"01", 1}, {"0", 0}, {"2", 0}, {"-1", 0}, {"10", 0}}) {
            const auto doc = parse_settings("[General]", std::string(key) + ": " + std::string(c.value));
            EXPECT_EQ(doc.result.*field, c.stored) << key << " '" << c.value << "'";
            EXPECT_EQ(doc.result.dropped_records, 0u) << key;
        }
        for (std::string_view bad : {"true", "", "1x"}) {
            const auto doc = parse_settings("[General]", std::string(key) + ": " + std::string(bad));
            EXPECT_EQ(doc.result.*field, 7) << key << " '" << bad << "'";
            EXPECT_EQ(doc.result.dropped_records, 1u) << key;
        }
    }
}

// Read values are clamped to 1..64, so 0 and negatives become 1 and anything from 65 up becomes
// 64. Only a non-number is refused.
TEST(FieldsInt, BeatDivisorIsClamped) {
    expect_int_key("[Editor]", "BeatDivisor", &zarn_result::beat_divisor,
                   {{"0", 1}, {"-5", 1}, {"-2147483647", 1}, {"1", 1}, {"12", 12}, {"64", 64}, {"65", 64},
                    {"100", 64}, {"2147483647", 64}, {"x", untouched}});
}

// Values past the 32-bit range are refused, and negatives keep their sign when stored.
TEST(FieldsInt, BeatmapIdsAreWidenedWithTheirSign) {
    expect_int_key("[Metadata]", "BeatmapID", &zarn_result::beatmap_id,
                   {{"-1", -1}, {"123456", 123456}, {"2147483647", 2147483647}, {"3000000000", untouched}});
    expect_int_key("[Metadata]", "BeatmapSetID", &zarn_result::beatmap_set_id,
                   {{"-2147483647", -2147483647}, {"3000000000", untouched}});
}

// Below version 5, every value except -1 gets 24 added with 32-bit wrapping. For example,
// 2147483624 + 24 wraps to -2147483648. A negative version such as -3 counts as old.
TEST(FieldsInt, PreviewTimeOfOldVersionsIsShifted) {
    struct preview_case {
        int version;
        std::string_view value;
        int32_t stored;
    };
    const preview_case cases[] = {
        {3, "1000", 1024},
        {4, "1000", 1024},
        {5, "1000", 1000},
        {14, "1000", 1000},
        {3, "-1", -1},
        {14, "-1", -1},
        {4, "-2", 22},
        {-3, "0", 24},
        {4, "2147483623", 2147483647},
        {4, "2147483624", -2147483647 - 1},
        {4, "2147483647", -2147483625},
        {4, "-2147483647", -2147483623},
    };
    for (const auto& c : cases) {
        const auto doc = parse_settings("[General]", "PreviewTime: " + std::string(c.value), recognisable_record(),
                                        {}, c.version);
        EXPECT_EQ(doc.result.preview_time, c.stored) << "v" << c.version << " '" << c.value << "'";
    }
    // Without a header line the caller's format version decides.
    zarn_result initial = recognisable_record();
    // With no header line, the version comes from the caller's record. 0 is below 5, so 10 becomes
    // 34.
    initial.format_version = 0;
    const zarn_test::parsed_document doc("[General]\nPreviewTime: 10\n", ZARN_PARSE_GENERAL, {}, &initial);
    EXPECT_EQ(doc.result.preview_time, 34);
}

// Each accepted line replaces the value and a refused one leaves it. Mode ends at 2 because 7 is
// refused, and the two refusals give two dropped records.
TEST(FieldsInt, LastAcceptedValueStands) {
    const auto doc = parse_settings("[General]", "Mode: 1\nMode: 2\nMode: 7\nSampleVolume: 40\nSampleVolume: x\n");
    EXPECT_EQ(doc.result.mode, 2);
    EXPECT_EQ(doc.result.sample_volume, 40);
    EXPECT_EQ(doc.result.dropped_records, 2u);
}

}  // namespace
