// Real-valued settings, ApproachRate and the VelocityPresets list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fields/real_value.h"
#include "fields_support.h"
#include "support/guard_buffer.h"

namespace {

using zarn_fields_test::parse_settings;
using zarn_fields_test::recognisable_record;

// Equals the -77.0 that recognisable_record puts in the real settings, marking a value that was
// never written.
constexpr double untouched = -77.0;

struct real_case {
    std::string_view value;
    double stored;  // `untouched` when the value is rejected
};

// Checks the stored value exactly and, separately, its sign bit, since == cannot tell -0.0 from
// 0.0. A rejection must count as exactly one dropped record.
void expect_real_key(const char* section, const char* key, double zarn_result::*field,
                     std::initializer_list<real_case> cases) {
    for (const auto& c : cases) {
        const auto doc = parse_settings(section, std::string(key) + ":" + std::string(c.value));
        const std::string where = std::string(key) + " '" + std::string(c.value) + "'";
        const double stored = doc.result.*field;
        EXPECT_EQ(stored, c.stored) << where;
        EXPECT_EQ(std::signbit(stored), std::signbit(c.stored)) << where;
        EXPECT_EQ(doc.result.dropped_records, c.stored == untouched ? 1u : 0u) << where;
    }
}

// SliderMultiplier is clamped to 0.4..3.6, and values past ±2147483647 are refused before
// clamping: 2147483647 is stored as 3.6, but 3000000000 and -2147483648 are dropped. Comma
// decimals, infinities, NaN, overflow such as 1e400 and trailing text are all refused.
TEST(FieldsReal, DoublePrecisionKeys) {
    expect_real_key("[Difficulty]", "SliderMultiplier", &zarn_result::slider_multiplier,
                    {{"1.4", 1.4},
                     {"0.1", 0.4},
                     {"10", 3.6},
                     {"-5", 0.4},
                     {"3.6", 3.6},
                     {"1e1", 3.6},
                     {"2147483647", 3.6},
                     {"3000000000", untouched},
                     {"-2147483648", untouched},
                     {"1.4x", untouched},
                     {"1,4", untouched},
                     {"inf", untouched},
                     {"-Infinity", untouched},
                     {"nan", untouched},
                     {"1e400", untouched},
                     {"", untouched}});
    // SliderTickRate is clamped to 0.5..8. An underflow such as 1e-400 reads as zero and is then
    // clamped like 0, without being refused.
    expect_real_key("[Difficulty]", "SliderTickRate", &zarn_result::slider_tick_rate,
                    {{"0", 0.5}, {"16", 8.0}, {"2", 2.0}, {"1e1", 8.0}, {".5", 0.5}, {"1e-400", 0.5}});
    // DistanceSpacing and TimelineZoom turn negatives into 0.0, and -0 is stored with a positive
    // sign. Blanks and tabs around the number are trimmed, and "+2.5" and "5." are both read.
    expect_real_key("[Editor]", "DistanceSpacing", &zarn_result::distance_spacing,
                    {{"-1", 0.0}, {"0.8", 0.8}, {" 0.8  ", 0.8}, {"-0", 0.0}, {"0", 0.0}, {"1e-400", 0.0},
                     {"\t0.8\t", 0.8}, {"+2.5", 2.5}, {"0.8 x", untouched}});
    expect_real_key("[Editor]", "TimelineZoom", &zarn_result::timeline_zoom,
                    {{"1.5", 1.5}, {"-3", 0.0}, {"5.", 5.0}, {"x", untouched}});
}

// These values are rounded to single precision and widened back, so 4.2 is stored as
// 4.19999980926513671875. HPDrainRate is clamped to 0..10 yet keeps the sign of -0. The range test
// falls on the rounded value: 2147483648 is accepted and clamped, while 2147483904 (the next float
// above it) and 1e10 are refused.
TEST(FieldsReal, SinglePrecisionKeys) {
    expect_real_key("[Difficulty]", "HPDrainRate", &zarn_result::hp_drain_rate,
                    {{"5", 5.0},
                     {"5.5", 5.5},
                     {"4.2", 4.19999980926513671875},
                     {"11", 10.0},
                     {"-1", 0.0},
                     {"-0", -0.0},
                     {"1e1", 10.0},
                     {" 5 ", 5.0},
                     {"2147483648", 10.0},
                     {"-2147483648", 0.0},
                     {"1e10", untouched},
                     {"2147483904", untouched},
                     {"NaN", untouched},
                     {"inf", untouched},
                     {"5 x", untouched},
                     {"", untouched}});
    expect_real_key("[Difficulty]", "OverallDifficulty", &zarn_result::overall_difficulty,
                    {{"8", 8.0}, {"10.5", 10.0}, {"9.3", 9.30000019073486328125}});
    // StackLeniency is not clamped: -3 and 100 stand as read.
    expect_real_key("[General]", "StackLeniency", &zarn_result::stack_leniency,
                    {{"0.7", 0.699999988079071044921875}, {"-3", -3.0}, {"100", 100.0}, {"x", untouched}});
}

TEST(FieldsReal, CircleSizeIsClampedOnlyAtTheEnd) {
    // Stored unchanged by its handler; the end of the document clamps by mode.
    struct size_case {
        std::string_view lines;
        double stored;
    };
    // Outside Mode 3 the clamp is 0..10. After Mode: 3 it is 1..18, so 15 stays, 20 becomes 18 and
    // 0 becomes 1. A refused second value keeps the earlier 7.
    const size_case cases[] = {
        {"[Difficulty]\nCircleSize: 4", 4.0},
        {"[Difficulty]\nCircleSize: 4.2", 4.19999980926513671875},
        {"[Difficulty]\nCircleSize: -3", 0.0},
        {"[Difficulty]\nCircleSize: 15", 10.0},
        {"[General]\nMode: 3\n[Difficulty]\nCircleSize: 15", 15.0},
        {"[General]\nMode: 3\n[Difficulty]\nCircleSize: 20", 18.0},
        {"[General]\nMode: 3\n[Difficulty]\nCircleSize: 0", 1.0},
        {"[Difficulty]\nCircleSize: 7\nCircleSize: x", 7.0},
    };
    for (const auto& c : cases) {
        // Parsed without a caller record, behind a version-14 header.
        const zarn_test::parsed_document doc(std::string("osu file format v14\n") + std::string(c.lines));
        EXPECT_EQ(doc.result.circle_size, c.stored) << c.lines;
    }
}

// Without a readable ApproachRate, the end of the document copies OverallDifficulty, here 6. A
// read value is clamped to 0..10, and the last accepted one wins. A lowercase key is not matched,
// so it is ignored without a dropped record, while an empty or unreadable value counts one.
TEST(FieldsReal, ApproachRateIsDecidedAtTheEnd) {
    struct rate_case {
        std::string_view lines;
        double approach_rate;
        uint32_t dropped;
    };
    const rate_case cases[] = {
        {"ApproachRate: 9.3", 9.30000019073486328125, 0},
        {"ApproachRate: 9\nApproachRate: x", 9.0, 1},
        {"ApproachRate: abc", 6.0, 1},  // the overall difficulty below
        {"ApproachRate: 12", 10.0, 0},
        {"ApproachRate: -2", 0.0, 0},
        {"ApproachRate: 2\nApproachRate: 3", 3.0, 0},
        {"ApproachRate: 1e10", 6.0, 1},
        {"", 6.0, 0},
        {"ApproachRate:", 6.0, 1},
        {"approachrate: 3", 6.0, 0},
    };
    for (const auto& c : cases) {
        const auto doc = parse_settings("[Difficulty]", "OverallDifficulty: 6\n" + std::string(c.lines));
        EXPECT_EQ(doc.result.approach_rate, c.approach_rate) << c.lines;
        EXPECT_EQ(doc.result.dropped_records, c.dropped) << c.lines;
    }
    // Not parsed: the caller's overall difficulty still fills the field.
    zarn_result initial = recognisable_record();
    initial.overall_difficulty = 4.5;
    initial.approach_rate = 9.0;
    // Only the General section is parsed, so the ApproachRate line is skipped. Even so, the end of
    // the document replaces the caller's 9.0 with its overall difficulty of 4.5.
    const zarn_test::parsed_document doc("[Difficulty]\nApproachRate: 8\n", ZARN_PARSE_GENERAL, {}, &initial);
    EXPECT_EQ(doc.result.approach_rate, 4.5);
}

// Only the first velocity_presets_count entries of the caller's array make up the list.
std::vector<double> presets_of(const zarn_test::parsed_document& doc) {
    return {doc.velocity_presets.begin(), doc.velocity_presets.begin() + doc.result.velocity_presets_count};
}

// Entries are split at commas and trimmed of blanks, Unicode ones included. Empty or unreadable
// entries, such as x, inf, 1e10, 2147483648 or "1 2", are skipped without a dropped record and
// take no room. Only readable entries beyond the capacity drop the whole line, as one record.
TEST(FieldsReal, VelocityPresetLists) {
    struct preset_case {
        std::string_view lines;
        size_t capacity;
        std::vector<double> presets;
        uint32_t dropped;
    };
    const preset_case cases[] = {
        {"VelocityPresets: 0.5, x, 2", 4, {0.5, 2.0}, 0},
        {"VelocityPresets: 0.5,1,1.5,2", 4, {0.5, 1.0, 1.5, 2.0}, 0},
        {"VelocityPresets: 1,2,3,4", 3, {}, 1},
        {"VelocityPresets: inf, 1e10, 3", 4, {3.0}, 0},
        {"VelocityPresets:", 4, {}, 0},
        {"VelocityPresets: 1,", 4, {1.0}, 0},
        {"VelocityPresets: ,1,,2, ", 4, {1.0, 2.0}, 0},
        {"VelocityPresets: \xC2\xA0" "1\xE3\x80\x80,\t2 ", 4, {1.0, 2.0}, 0},
        {"VelocityPresets: x, y", 4, {}, 0},
        {"VelocityPresets: 1, 2, x, y, z", 2, {1.0, 2.0}, 0},  // invalid entries need no room
        {"VelocityPresets: 1", 0, {}, 1},
        {"VelocityPresets: 1 2, 3\r", 4, {3.0}, 0},
        {"VelocityPresets: -2147483647, 2147483648", 4, {-2147483647.0}, 0},
        // A later line starts again at index 0 and replaces the count.
        {"VelocityPresets: 1,2,3\nVelocityPresets: 4", 4, {4.0}, 0},
        {"VelocityPresets: 1,2,3\nVelocityPresets:", 4, {}, 0},
        // A list that does not fit leaves the earlier list as it was.
        {"VelocityPresets: 1,2\nVelocityPresets: 5,6,7,8,9", 4, {1.0, 2.0}, 1},
        {"VelocityPresets: 1,2\nVelocityPresets: 5,6,7,8,9\nVelocityPresets: 3", 4, {3.0}, 1},
    };
    for (const auto& c : cases) {
        zarn_test::capacities caps;
        // Only the preset array is sized per case; the other capacities keep their defaults.
        caps.velocity_presets = c.capacity;
        const auto doc = parse_settings("[Editor]", c.lines, recognisable_record(), caps);
        EXPECT_EQ(presets_of(doc), c.presets) << c.lines;
        EXPECT_EQ(doc.result.dropped_records, c.dropped) << c.lines;
    }
}

// The second [Editor] header continues the same section. Its four values exceed the three slots,
// so none of them is written: the first two slots keep 0.25 and 0.5, and the third stays 0.0.
TEST(FieldsReal, OverflowingListWritesNothing) {
    zarn_test::capacities caps;
    caps.velocity_presets = 3;
    const auto doc = parse_settings("[Editor]", "VelocityPresets: 0.25, 0.5\n[Editor]\nVelocityPresets: 7, 8, 9, 10\n",
                                    recognisable_record(), caps);
    EXPECT_EQ(doc.result.velocity_presets_count, 2u);
    EXPECT_EQ(doc.velocity_presets, (std::vector<double>{0.25, 0.5, 0.0}));
    EXPECT_EQ(doc.result.dropped_records, 1u);
}

TEST(FieldsReal, ValueRules) {
    // Single precision rounds straight from the text; both rules refuse a
    // carriage return after the number but the float rule skips it as a blank.
    struct rule_case {
        std::string_view text;
        bool double_ok;
        bool float_ok;
    };
    // The double rule refuses a leading vertical tab and a carriage return after the number, but
    // takes a trailing space and tab. The float rule takes all of these. Neither takes text after
    // the blanks, an empty or blank value, a doubled sign or an exponent mark without digits.
    const rule_case cases[] = {
        {"1.5", true, true},     {"  1.5", true, true},  {"\v1.5", false, true}, {"1.5\r", false, true},
        {"1.5\r ", false, true}, {"1.5 \t", true, true}, {"1.5\r x", false, false}, {"", false, false},
        {" ", false, false},     {"+-1", false, false},  {"1e", false, false},   {"1e+", false, false},
    };
    for (const auto& c : cases) {
        const zarn_test::guard_buffer text(c.text);
        EXPECT_EQ(zarn::zarn_parse_double_field(text.size(), text.bytes()).ok, c.double_ok)
            << testing::PrintToString(std::string(c.text));
        EXPECT_EQ(zarn::zarn_parse_float_field(text.size(), text.bytes()).ok, c.float_ok)
            << testing::PrintToString(std::string(c.text));
    }
    // Rounding straight from the text gives exactly 0.1f; the double rule gives exactly 0.1.
    const zarn_test::guard_buffer tenth("0.1");
    EXPECT_EQ(zarn::zarn_parse_float_field(tenth.size(), tenth.bytes()).value, 0.1f);
    EXPECT_EQ(zarn::zarn_parse_double_field(tenth.size(), tenth.bytes()).value, 0.1);
}

}  // namespace
