// The document walk: byte order mark, header line, line ends, section
// headers, which sections are read or skipped, the early stop, and the
// end-of-document rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "support/document.h"

namespace {

using zarn_test::capacities;
using zarn_test::parsed_document;

// The version put into the caller's record before each parse. A result still equal to it means the
// engine never wrote format_version.
constexpr int32_t untouched_version = 77;

// A record whose fields show whether the engine wrote them.
zarn_result baseline() {
    // Value-initialising zeroes every field not set below, so approach_rate, mode and every count
    // start at zero.
    zarn_result r{};
    r.format_version = untouched_version;
    r.overall_difficulty = 6.5;
    r.circle_size = 4.0;
    // Static storage keeps the spans valid after baseline returns. sizeof minus one drops the
    // terminating null, giving length 9.
    static const char untouched[] = "untouched";
    r.title = {sizeof(untouched) - 1, untouched};
    // All three fields share one span, so any of them reading "untouched" after a parse shows that
    // the field was not written.
    r.artist = r.title;
    r.creator = r.title;
    return r;
}

// Checks that the span lies inside the parsed text before reading it. A span still pointing at
// baseline's static string fails here instead of quietly comparing equal.
std::string_view text_of(const parsed_document& doc, const zarn_span& span) {
    EXPECT_TRUE(doc.points_into_text(span));
    return doc.span(span);
}

std::string_view title_of(std::string_view text, uint32_t flags = ZARN_PARSE_ALL_SECTIONS) {
    // The parsed_document is destroyed on return, so the title is copied out. Each call overwrites
    // keep, so a returned view is valid only until the next call.
    static std::string keep;  // the title outlives the parsed text
    const zarn_result initial = baseline();
    const parsed_document doc(text, flags, {}, &initial);
    keep = std::string(doc.span(doc.result.title));
    return keep;
}

// Each case gives a whole document and the format_version expected after it. A case expecting
// untouched_version shows an input that does not count as a header line. Text may come before the
// header text on its line ("xx ", two spaces, an extra 'o'), and digits may be followed by other
// text. Versions past the int32_t range saturate at the nearest limit instead of wrapping. A later
// header line replaces an earlier one only if it has digits.
TEST(EngineDocument, HeaderLineForms) {
    struct header_case {
        std::string_view text;
        int32_t version;
    };
    const header_case cases[] = {
        {"osu file format v14\n[General]\n", 14},
        {"\xEF\xBB\xBFosu file format v14\n[General]\n", 14},
        {"xx osu file format v7\n", 7},
        {"  osu file format v7", 7},
        {"oosu file format v8", 8},
        {"osu file format v12abc\n", 12},
        {"osu file format v+5", 5},
        {"osu file format v-3", -3},
        {"osu file format v0003", 3},
        {"osu file format v99999999999999999999", std::numeric_limits<int32_t>::max()},
        {"osu file format v2147483648", std::numeric_limits<int32_t>::max()},
        {"osu file format v-2147483648", std::numeric_limits<int32_t>::min()},
        {"osu file format v-99999999999999999999", std::numeric_limits<int32_t>::min()},
        {"osu file format v3\r\nosu file format v9\r\n", 9},  // a later header line overrides
        {"osu file format v3\nosu file format v\n", 3},       // one without digits changes nothing
        {"osu file format v\n", untouched_version},
        {"osu file format vabc", untouched_version},
        {"osu file format v-", untouched_version},
        {"osu file format v+-4", untouched_version},
        {"osu file format vx osu file format v5", untouched_version},  // only the first occurrence counts
        {"osu file format 14", untouched_version},
        {"Osu file format v14", untouched_version},
        {"// osu file format v14", untouched_version},
        {"  // osu file format v14", untouched_version},
        {"[General]\nosu file format v14", untouched_version},  // not before the first section
        {"", untouched_version},
        {"\xEF\xBB\xBF", untouched_version},
    };
    // A fresh baseline for each case, so that untouched_version is there to be left alone.
    for (const auto& c : cases) {
        const zarn_result initial = baseline();
        const parsed_document doc(c.text, ZARN_PARSE_ALL_SECTIONS, {}, &initial);
        // PrintToString quotes and escapes the text, so the byte order mark and line ends show
        // readably in a failure.
        EXPECT_EQ(doc.result.format_version, c.version) << testing::PrintToString(std::string(c.text));
    }
}

// Every lead character is also the first letter of the header text, so each position begins with
// false starts before the real match. The version expected equals the lead, e.g. 65 'o' characters
// then the header text and "v65" gives 65.
TEST(EngineDocument, HeaderTextIsFoundAtEveryPositionOfALongLine) {
    // Candidates for the header text before, across and after block boundaries.
    for (size_t lead = 0; lead < 70; ++lead) {
        std::string text(lead, 'o');
        text += "osu file format v";
        text += std::to_string(lead);
        const zarn_result initial = baseline();
        // Flags 0 request no section, yet the header line is still read.
        const parsed_document doc(text, 0, {}, &initial);
        EXPECT_EQ(doc.result.format_version, static_cast<int32_t>(lead)) << lead;
    }
    const zarn_result initial = baseline();
    // The text stops right after "format " with no 'v' or digits, so no version is taken.
    const parsed_document cut("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxosu file format ", 0, {}, &initial);
    EXPECT_EQ(cut.result.format_version, untouched_version);
}

TEST(EngineDocument, LineEndsMayBeMixed) {
    // LF only, CR only, CR LF, and a mix with blank lines, stray CRs and no final terminator; each
    // must give the same version and the same three spans.
    const std::string_view texts[] = {
        "osu file format v14\n[Metadata]\nTitle:T\nArtist:A\nCreator:C\n",
        "osu file format v14\r[Metadata]\rTitle:T\rArtist:A\rCreator:C\r",
        "osu file format v14\r\n[Metadata]\r\nTitle:T\r\nArtist:A\r\nCreator:C\r\n",
        "osu file format v14\r[Metadata]\r\n\r\nTitle:T\n\n\rArtist:A\r\r\nCreator:C",
    };
    for (std::string_view text : texts) {
        const zarn_result initial = baseline();
        const parsed_document doc(text, ZARN_PARSE_METADATA, {}, &initial);
        EXPECT_EQ(doc.result.format_version, 14) << testing::PrintToString(std::string(text));
        EXPECT_EQ(text_of(doc, doc.result.title), "T");
        EXPECT_EQ(text_of(doc, doc.result.artist), "A");
        EXPECT_EQ(text_of(doc, doc.result.creator), "C");
    }
}

TEST(EngineDocument, SectionHeaderLines) {
    struct header_case {
        std::string_view text;
        std::string_view title;
    };
    // Flags request both Metadata and General. A recognised [General] header moves reading to a
    // table without Title, so the title shows which section the last Title line fell in. E.g.
    // "[General]x" is no header, so reading stays in Metadata and takes B. "[]" ends Metadata, so
    // A stays.
    const header_case cases[] = {
        // Spaces and tabs after ']' belong to neither the name nor the line's meaning.
        {"[Metadata] \t\nTitle:A", "A"},
        {"[Metadata]\nTitle:A\n[General]  \nTitle:B", "A"},
        // A blank before '[' makes no header: the line has no ':' and is ignored.
        {"[Metadata]\nTitle:A\n [General]\nTitle:B", "B"},
        {" [Metadata]\nTitle:A", "untouched"},
        {"[Metadata]\nTitle:A\n[]\nTitle:B", "A"},
        {"[Metadata]\nTitle:A\n[General\nTitle:B", "B"},
        {"[Metadata]\nTitle:A\n[General]x\nTitle:B", "B"},
        {"[Metadata]x\nTitle:A", "untouched"},
        {"[metadata]\nTitle:A", "untouched"},
        {"[Metadata]\nTitle:A\n[Metadata]\nTitle:B", "B"},  // read again
        {"[Metadata]", "untouched"},
        {"[Metadata]\n//Title:A\n  // Title:B\n\t \v\f\nTitle:C\n", "C"},
        {"Title:Before\n[Metadata]\n", "untouched"},  // key lines before the first section
        {"[Metadata]\nTitle:A\n[Metadata]\nTitle", "A"},
    };
    // title_of starts from baseline, so "untouched" means no Title line was taken.
    for (const auto& c : cases) {
        EXPECT_EQ(title_of(c.text, ZARN_PARSE_METADATA | ZARN_PARSE_GENERAL), c.title)
            << testing::PrintToString(std::string(c.text));
    }
}

TEST(EngineDocument, WhichSectionsAreReadAndWhereTheScanStops) {
    constexpr uint32_t metadata = ZARN_PARSE_METADATA;
    constexpr uint32_t past = ZARN_PARSE_PAST_UNRECOGNISED;
    struct walk_case {
        std::string_view text;
        uint32_t flags;
        std::string_view title;
    };
    // Each case gives text, flags and the title left. A means the scan stopped before the second
    // Title line, B that it read on. With Editor also requested, [Difficulty] is passed over and
    // the later [Metadata] is read. A recognised but unrequested [General] still ends the scan
    // even when passing unrecognised headers is asked for.
    const walk_case cases[] = {
        // Nothing requested is pending after the first [Metadata]: the next header ends the scan.
        {"[Metadata]\nTitle:A\n[Difficulty]\n[Metadata]\nTitle:B", metadata, "A"},
        {"[Metadata]\nTitle:A\n[Difficulty]\n[Metadata]\nTitle:B", metadata | ZARN_PARSE_EDITOR, "B"},
        {"[Metadata]\nTitle:A\n[Metadata]\nTitle:B", metadata, "B"},
        // Unrecognised headers end the scan like unrequested ones, unless asked to pass them.
        {"[Metadata]\nTitle:A\n[Custom]\nx\n[Metadata]\nTitle:B", metadata, "A"},
        {"[Metadata]\nTitle:A\n[Custom]\nx\n[Metadata]\nTitle:B", metadata | past, "B"},
        {"[Metadata]\nTitle:A\n[TimingPointsXX]\n[Metadata]\nTitle:B", metadata | past, "B"},
        {"[Metadata]\nTitle:A\n[General]\n[Metadata]\nTitle:B", metadata | past, "A"},
        {"[Custom]\n[Metadata]\nTitle:A", metadata, "A"},
        // A skipped section's lines are not headers unless they start with '['.
        {"[General]\n [Metadata]\nTitle:X\nx[Metadata]\nTitle:Y\n[Metadata]\nTitle:A", metadata, "A"},
        {"[General]\nTitle:X\n[Events]\nTitle:Y\n[Metadata]\nTitle:A", metadata, "A"},
        {"[Metadata]\nTitle:A", 0, "untouched"},
        {"[Metadata]\nTitle:A", ZARN_PARSE_ALL_SECTIONS & ~metadata, "untouched"},
    };
    // Flags are printed too, because the same text appears with different flags.
    for (const auto& c : cases) {
        EXPECT_EQ(title_of(c.text, c.flags), c.title) << testing::PrintToString(std::string(c.text)) << " flags "
                                                      << c.flags;
    }
}

// Bits outside the defined flags and nonzero reserved option words must give the same results as a
// plain parse.
TEST(EngineDocument, ReservedBitsAndWordsChangeNothing) {
    const std::string_view text =
        "osu file format v14\n[General]\nCountdown: Normal\n[Metadata]\nTitle:A\n[Custom]\n[Metadata]\nArtist:B\n";
    constexpr uint32_t flags = ZARN_PARSE_GENERAL | ZARN_PARSE_METADATA;
    const zarn_result initial = baseline();
    const parsed_document plain(text, flags, {}, &initial);
    // The noisy parse adds bits outside the requested flags.
    const parsed_document noisy(text, flags | 0x1u | 0xFFFFFC00u, {}, &initial);
    EXPECT_EQ(noisy.result.countdown, plain.result.countdown);
    EXPECT_EQ(noisy.span(noisy.result.title), "A");
    // Artist stays untouched in both parses: [Custom] ends the scan before the second [Metadata],
    // since passing unrecognised headers is not requested.
    EXPECT_EQ(noisy.span(noisy.result.artist), "untouched");
    EXPECT_EQ(plain.span(plain.result.artist), "untouched");

    // The engine is called directly through zarn_engine_v2 so that the reserved words of
    // zarn_options can be set. The text ends at a guard page.
    zarn_test::guard_buffer buffer(text);
    zarn_result result = baseline();
    zarn_options options{};
    options.flags = flags;
    options.reserved[0] = 0xFFFFFFFFu;
    options.reserved[1] = 0x12345678u;
    zarn_engine_v2()->parse(buffer.data(), buffer.size(), &result, options);
    // Countdown 1 comes from the "Countdown: Normal" line, so [General] was still read.
    EXPECT_EQ(result.countdown, 1);
    EXPECT_EQ(std::string_view(result.title.data, result.title.length), "A");
    EXPECT_EQ(std::string_view(result.artist.data, result.artist.length), "untouched");
}

TEST(EngineDocument, FlagsZeroReadsOnlyTheHeaderLineAndTheEndRules) {
    // General and Metadata lines are present but flags are 0. dropped_records staying at 5 shows
    // that "Countdown: x" was never read.
    zarn_result initial = baseline();
    initial.circle_size = 12.0;
    initial.dropped_records = 5;
    const parsed_document doc("osu file format v9\n[General]\nCountdown: x\n[Metadata]\nTitle:A\n", 0, {}, &initial);
    EXPECT_EQ(doc.result.format_version, 9);
    EXPECT_EQ(doc.span(doc.result.title), "untouched");
    // approach_rate started at zero and ends equal to baseline's overall_difficulty of 6.5.
    EXPECT_EQ(doc.result.approach_rate, 6.5);
    // Mode is zero from baseline, so 12 is clamped to 10.
    EXPECT_EQ(doc.result.circle_size, 10.0);
    EXPECT_EQ(doc.result.dropped_records, 5u);
    // With no section read and no arrays given, every count word ends at zero.
    // velocity_presets_count is zero too, because Editor is not requested.
    EXPECT_EQ(doc.result.breaks_count, 0u);
    EXPECT_EQ(doc.result.combo_colours_count, 0u);
    EXPECT_EQ(doc.result.timing_points_count, 0u);
    EXPECT_EQ(doc.result.hit_objects_count, 0u);
    EXPECT_EQ(doc.result.sliders_count, 0u);
    EXPECT_EQ(doc.result.curve_segments_count, 0u);
    EXPECT_EQ(doc.result.curve_points_count, 0u);
    EXPECT_EQ(doc.result.velocity_presets_count, 0u);
}

// Each case gives a mode and the circle size before and after the end rules.
TEST(EngineDocument, CircleSizeIsClampedByMode) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct clamp_case {
        int32_t mode;
        double before;
        double after;
    };
    // Modes 0, 1, 2, 4 and -1 clamp to 0 through 10. Mode 3 clamps to 1 through 18, e.g. 0.5
    // becomes 1 and 25 becomes 18. NaN passes through, and -0.0 keeps its sign.
    const clamp_case cases[] = {
        {0, 12.0, 10.0}, {0, -1.0, 0.0}, {0, 4.5, 4.5},   {0, -0.0, -0.0}, {1, 11.0, 10.0}, {2, 10.0, 10.0},
        {3, 12.0, 12.0}, {3, 25.0, 18.0}, {3, 0.5, 1.0},  {3, 18.0, 18.0}, {4, 12.0, 10.0}, {-1, 12.0, 10.0},
        {0, nan, nan},   {3, nan, nan},
    };
    for (const auto& c : cases) {
        zarn_result initial = baseline();
        initial.mode = c.mode;
        initial.circle_size = c.before;
        // Empty text, so only the end rules touch the record.
        const parsed_document doc("", 0, {}, &initial);
        if (std::isnan(c.after)) {
            EXPECT_TRUE(std::isnan(doc.result.circle_size)) << c.mode;
        } else {
            EXPECT_EQ(doc.result.circle_size, c.after) << c.mode << " " << c.before;
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is compared on its own.
            EXPECT_EQ(std::signbit(doc.result.circle_size), std::signbit(c.after)) << c.mode << " " << c.before;
        }
    }
}

TEST(EngineDocument, DefaultVelocityPresets) {
    struct preset_case {
        std::string_view text;
        uint32_t flags;
        size_t capacity;
        uint64_t count;
    };
    // The three defaults 0.75, 1.0 and 1.5 are written only when Editor is requested, capacity is
    // at least 3 and no VelocityPresets line in [Editor] was handled. A capacity of exactly 3
    // fits, a capacity of 2 gets nothing, and a handled line clears them even if it is empty or
    // unreadable.
    const preset_case cases[] = {
        {"osu file format v14\n[Editor]\nBookmarks: 1,2\n", ZARN_PARSE_EDITOR, 3, 3},
        {"", ZARN_PARSE_EDITOR, 8, 3},
        {"[General]\nVelocityPresets: 1\n", ZARN_PARSE_EDITOR | ZARN_PARSE_GENERAL, 8, 3},  // not an [Editor] line
        {"[Editor]\n", ZARN_PARSE_EDITOR, 2, 0},
        {"[Editor]\n", ZARN_PARSE_ALL_SECTIONS & ~ZARN_PARSE_EDITOR, 8, 0},
        {"[Editor]\nVelocityPresets:\n", ZARN_PARSE_EDITOR, 8, 0},  // a handled line turns them off
        {"[Editor]\nVelocityPresets: x\n", ZARN_PARSE_EDITOR, 8, 0},
    };
    for (const auto& c : cases) {
        capacities caps;
        caps.velocity_presets = c.capacity;
        const parsed_document doc(c.text, c.flags, caps);
        EXPECT_EQ(doc.result.velocity_presets_count, c.count) << c.text;
        if (c.count == 3) {
            EXPECT_EQ(doc.velocity_presets[0], 0.75);
            EXPECT_EQ(doc.velocity_presets[1], 1.0);
            EXPECT_EQ(doc.velocity_presets[2], 1.5);
        } else {
            // Every slot stays zero, so a short array gets no partial defaults.
            for (double v : doc.velocity_presets) EXPECT_EQ(v, 0.0) << c.text;
        }
    }
}

TEST(EngineDocument, EmptyTextRunsOnlyTheEndRules) {
    // Empty text: no header line, so the version stays; approach_rate 1.0 is replaced by
    // overall_difficulty 6.5; Editor is requested with capacity 8, so the three defaults appear.
    zarn_result initial = baseline();
    initial.approach_rate = 1.0;
    capacities caps;
    caps.velocity_presets = 8;
    const parsed_document doc("", ZARN_PARSE_EDITOR, caps, &initial);
    EXPECT_EQ(doc.result.format_version, untouched_version);
    EXPECT_EQ(doc.result.approach_rate, 6.5);
    EXPECT_EQ(doc.result.velocity_presets_count, 3u);
    EXPECT_EQ(doc.result.breaks_count, 0u);
    EXPECT_EQ(doc.result.combo_colours_count, 0u);
    EXPECT_EQ(doc.result.hit_objects_count, 0u);
    EXPECT_EQ(doc.result.curve_points_count, 0u);
}

TEST(EngineDocument, CountersAccumulateOverTheCallersValue) {
    // Counters add to the caller's values. "Countdown: halfspeed" and "SampleSet: 4" are both
    // rejected, so dropped goes from 5 to 7. The later "Countdown: Normal" sets countdown to 1.
    // The event and hit-object counters stay, since no such section is read.
    zarn_result initial = baseline();
    initial.dropped_records = 5;
    initial.ignored_event_lines = 2;
    initial.fast_hit_objects = 3;
    initial.slow_hit_objects = 4;
    const parsed_document doc("[General]\nCountdown: halfspeed\nSampleSet: 4\nCountdown: Normal\n",
                              ZARN_PARSE_GENERAL, {}, &initial);
    EXPECT_EQ(doc.result.dropped_records, 7u);
    EXPECT_EQ(doc.result.countdown, 1);
    EXPECT_EQ(doc.result.ignored_event_lines, 2u);
    EXPECT_EQ(doc.result.fast_hit_objects, 3u);
    EXPECT_EQ(doc.result.slow_hit_objects, 4u);
}

TEST(EngineDocument, KeysOutsideTheirTableAreIgnoredWithoutCounting) {
    zarn_result initial = baseline();
    // Keys from another section's table, wrong case, longer names, an empty key and lines without
    // a colon are all skipped without adding to dropped_records. An unreadable value for a known
    // key is counted instead.
    const parsed_document doc(
        "[General]\nTitle: x\ntitle: y\nSamplesMatchPlaybackRateX: 1\n: 1\nno colon\n"
        "[Metadata]\nCountdown: x\nApproachRate: x\nVelocityPresets: 1\n"
        "[Editor]\nApproachRate: x\n[Difficulty]\nVelocityPresets: x\n",
        ZARN_PARSE_ALL_SECTIONS, {}, &initial);
    EXPECT_EQ(doc.result.dropped_records, 0u);
    EXPECT_EQ(doc.span(doc.result.title), "untouched");
    EXPECT_EQ(doc.result.approach_rate, 6.5);
    // The default presets show that VelocityPresets under [Metadata] and [Difficulty] was not
    // handled as an [Editor] line.
    EXPECT_EQ(doc.result.velocity_presets_count, 3u);
}

TEST(EngineDocument, SpansPointIntoTheText) {
    // The title is trimmed on both sides of "My Song", including the trailing space and tab.
    const parsed_document doc("\xEF\xBB\xBF" "osu file format v14\n[Metadata]\nTitle:   My Song \t\n", ZARN_PARSE_METADATA);
    EXPECT_EQ(text_of(doc, doc.result.title), "My Song");
    // 3 bytes of byte order mark, 20 for the header line with its LF, 11 for "[Metadata]\n" and 9
    // for "Title:   " put the title at byte 43 of the caller's text.
    EXPECT_EQ(doc.result.title.data, doc.text().data() + 3 + 20 + 11 + 9);
}

}  // namespace
