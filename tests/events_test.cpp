// [Events]: file names of background and video, break periods, the lines
// that are only counted, and the walk over the section. Every text ends at a
// guard page.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/lines.h"
#include "sections/events/line_end_walk.h"
#include "sections/events/line_walk.h"
#include "support/document.h"
#include "support/guard_buffer.h"
#include "support/guarded_array.h"

namespace {

// Collects what one direct call of zarn_parse_events left in the record, together with where the
// walk stopped.
struct events_run {
    std::optional<std::string> background;  // nullopt: the span was not written
    std::optional<std::string> video;
    // Cleared by span_text when a written span reaches outside the buffer.
    bool spans_point_into_text = true;
    std::vector<zarn_break> breaks;
    uint32_t dropped = 0;
    uint32_t ignored = 0;
    size_t stopped_at = 0;
};

// Both file spans are preset to this pointer, so an unwritten span is told apart from a written
// empty one by pointer identity.
const char* const unwritten = "unwritten";

std::optional<std::string> span_text(const zarn_span& span, const zarn_test::guard_buffer& buffer,
                                     bool* points_into_text) {
    if (span.data == unwritten) return std::nullopt;
    // A zero-length span is accepted wherever it points.
    if (span.length != 0 && (span.data < buffer.data() || span.data + span.length > buffer.data() + buffer.size())) {
        *points_into_text = false;
        return std::nullopt;
    }
    return std::string(span.data, span.length);
}

// Parses a section body with no header line. The count starts at 0, and breaks_count passes the
// capacity in.
events_run parse_events(std::string_view text, size_t capacity = 8, int32_t time_offset = 0) {
    zarn_test::guard_buffer buffer(text);
    zarn_test::guarded_array<zarn_break> storage(capacity);
    zarn_result result{};
    result.background_file = {0, unwritten};
    result.video_file = {0, unwritten};
    result.breaks = storage.data();
    result.breaks_count = capacity;
    uint64_t count = 0;
    // Returns where the walk stopped: the start of a header line, or the end of the text.
    const uint8_t* stop = zarn::zarn_parse_events(&result, &count, buffer.bytes(), buffer.end(), time_offset);

    events_run run;
    EXPECT_LE(count, capacity);
    // Checks that no break was written past the capacity.
    EXPECT_TRUE(storage.slot_behind_untouched());
    run.background = span_text(result.background_file, buffer, &run.spans_point_into_text);
    run.video = span_text(result.video_file, buffer, &run.spans_point_into_text);
    run.breaks = storage.first(count);
    run.dropped = result.dropped_records;
    run.ignored = result.ignored_event_lines;
    run.stopped_at = static_cast<size_t>(stop - buffer.bytes());
    return run;
}

struct file_case {
    const char* line;
    std::optional<std::string> background;
    std::optional<std::string> video;
};

TEST(Events, BackgroundAndVideoFileNames) {
    // The third field is trimmed of blanks and loses one pair of quotes only when both are there.
    // A comma ends the field even inside quotes. Type 0 sets the background; "Video" or 1 sets the
    // video. A line with only two fields changes nothing.
    const file_case cases[] = {
        {"0,0,bg.jpg,0,0", "bg.jpg", std::nullopt},
        {"0,0,\"bg.jpg\",0,0", "bg.jpg", std::nullopt},
        {"0,0, \t\"my bg.jpg\"\t ,0,0", "my bg.jpg", std::nullopt},
        {"0,0,  bg.jpg  ", "bg.jpg", std::nullopt},
        {"0,0,\"a,b.jpg\"", "\"a", std::nullopt},  // a comma inside quotes still ends the field
        {"0,0,\"", "\"", std::nullopt},
        {"0,0,\"bg.jpg", "\"bg.jpg", std::nullopt},
        {"0,0,\"\"", "", std::nullopt},
        {"0,0,", "", std::nullopt},
        {"0,,x", "x", std::nullopt},
        {"0,bg.jpg", std::nullopt, std::nullopt},  // no file-name field: nothing changes
        {"Video,0,intro.mp4", std::nullopt, "intro.mp4"},
        {"1,0,\"intro.mp4\"", std::nullopt, "intro.mp4"},
        {"1,500,intro.mp4,extra", std::nullopt, "intro.mp4"},
    };
    for (const auto& c : cases) {
        // Each line is tried alone and with CR LF, so the field end is found at both the text end
        // and a line end.
        for (const std::string& text : {std::string(c.line), std::string(c.line) + "\r\n"}) {
            const events_run run = parse_events(text);
            EXPECT_TRUE(run.spans_point_into_text) << c.line;
            EXPECT_EQ(run.background, c.background) << c.line;
            EXPECT_EQ(run.video, c.video) << c.line;
            EXPECT_EQ(run.dropped, 0u) << c.line;
            EXPECT_EQ(run.ignored, 0u) << c.line;
        }
    }
}

TEST(Events, LaterFileNameLinesReplaceEarlierOnes) {
    const events_run run = parse_events("0,0,first.jpg\n1,0,a.mp4\n0,0,second.jpg\nVideo,0,b.mp4\n0,nothing");
    EXPECT_EQ(run.background, "second.jpg");
    EXPECT_EQ(run.video, "b.mp4");
}

struct break_case {
    const char* line;
    std::optional<zarn_break> expected;  // nullopt: rejected
};

TEST(Events, BreakLines) {
    // A break is "2" or "Break" with exactly two times, blanks allowed around them. An end before
    // its start is raised to the start. Decimals and exponents are read. Values outside
    // ±2147483647, inf and nan are rejected, and so are missing, empty or extra fields.
    const break_case cases[] = {
        {"2,1000,5000", zarn_break{1000, 5000}},
        {"Break, 1000 , 5000", zarn_break{1000, 5000}},
        {"2,\t1000\x0b,\x0c 5000 \t", zarn_break{1000, 5000}},
        {"2,5000,1000", zarn_break{5000, 5000}},
        {"2,-2147483647,2147483647", zarn_break{-2147483647.0, 2147483647.0}},
        {"2,1.5,2e3", zarn_break{1.5, 2000}},
        {"2,1000", std::nullopt},
        {"2,1000,", std::nullopt},
        {"2,1000 5000", std::nullopt},
        {"2,1000,5000,0", std::nullopt},
        {"2,1000,5000x", std::nullopt},
        {"2,x,5000", std::nullopt},
        {"2,,5000", std::nullopt},
        {"2,2147483648,5000", std::nullopt},
        {"2,1000,-2147483648", std::nullopt},
        {"2,inf,5000", std::nullopt},
        {"2,1000,nan", std::nullopt},
        {"2,", std::nullopt},
    };
    for (const auto& c : cases) {
        // The following file line shows that a rejected break does not end the walk.
        for (const std::string& text : {std::string(c.line), std::string(c.line) + "\n0,0,x"}) {
            const events_run run = parse_events(text);
            EXPECT_EQ(run.ignored, 0u) << c.line;
            if (c.expected) {
                ASSERT_EQ(run.breaks.size(), 1u) << c.line;
                EXPECT_EQ(run.breaks[0].start_time, c.expected->start_time) << c.line;
                EXPECT_EQ(run.breaks[0].end_time, c.expected->end_time) << c.line;
                EXPECT_EQ(run.dropped, 0u) << c.line;
            } else {
                EXPECT_EQ(run.breaks.size(), 0u) << c.line;
                EXPECT_EQ(run.dropped, 1u) << c.line;
            }
        }
    }
}

TEST(Events, BreakTimesTakeTheOffsetBeforeTheyAreCompared) {
    // The offset comes first: 100 becomes 124 and 99.5 becomes 123.5, which is below 124, so the
    // end is raised to 124.
    const events_run run = parse_events("2,1000,5000\n2,100,99.5", 8, 24);
    ASSERT_EQ(run.breaks.size(), 2u);
    EXPECT_EQ(run.breaks[0].start_time, 1024.0);
    EXPECT_EQ(run.breaks[0].end_time, 5024.0);
    EXPECT_EQ(run.breaks[1].start_time, 124.0);
    EXPECT_EQ(run.breaks[1].end_time, 124.0);
}

TEST(Events, LinesThatAreOnlyCounted) {
    // Unknown event types, wrong case, leading blanks, underscores or control bytes, and bracket
    // lines that are not headers. Each adds one to ignored_event_lines but not to dropped_records.
    const char* counted[] = {
        "Background,0,bg.jpg",
        "Sprite,Foreground,Centre,\"sb/star.png\",320,240",
        "Animation,Background,TopLeft,\"a.png\",0,0,2,100",
        "Sample,0,0,\"hit.wav\",100",
        "3,100,0,0,0",
        "0",
        "Video",
        "0 ,0,bg.jpg",
        "video,0,a.mp4",
        "Breaks,1000,5000",
        "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ,1,2",
        " F,0,1000,2000,0,1",
        "  M,0,1000,2000,320,240",
        "_F,0,1000,2000,0,1",
        "__M,0,1000",
        "\t2,1000,5000",
        "\x01,0,bg.jpg",
        "[Colours",
        "[,0,x",
        "[Events]x",
    };
    for (const char* line : counted) {
        const events_run run = parse_events(line);
        EXPECT_EQ(run.ignored, 1u) << line;
        EXPECT_EQ(run.dropped, 0u) << line;
        EXPECT_EQ(run.background, std::nullopt) << line;
        EXPECT_EQ(run.breaks.size(), 0u) << line;
    }
}

TEST(Events, SkippedLinesAreNotCounted) {
    // Empty lines, lines of only blanks (VT and FF included), and // comments after optional
    // blanks are skipped without being counted.
    const events_run run = parse_events("\n\r\n\r \t\x0b\x0c\n//Background and Video events\n   // indented\n\t//tab\n//");
    EXPECT_EQ(run.ignored, 0u);
    EXPECT_EQ(run.dropped, 0u);
}

TEST(Events, SectionEndsAtAHeaderLine) {
    struct header_case {
        const char* text;
        const char* stops_at;
        uint32_t ignored;
    };
    // stops_at is the rest of the text from where the walk stopped. "[]" ends the section. "
    // [TimingPoints]" and "[" do not: they are counted as ignored, and the walk runs to the end.
    const header_case cases[] = {
        {"2,1,2\n[TimingPoints]\n2,3,4", "[TimingPoints]\n2,3,4", 0},
        {"2,1,2\r\n[TimingPoints] \t\r\n2,3,4", "[TimingPoints] \t\r\n2,3,4", 0},
        {"2,1,2\r[]", "[]", 0},
        {"2,1,2\n [TimingPoints]\n2,3,4", "", 1},
        {"2,1,2\n[\n2,3,4", "", 1},
        {"[Colours]", "[Colours]", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const events_run run = parse_events(c.text);
        EXPECT_EQ(std::string_view(c.text).substr(run.stopped_at), c.stops_at) << c.text;
        EXPECT_EQ(run.ignored, c.ignored) << c.text;
    }
}

TEST(Events, LongLinesAcrossTheWindowEdge) {
    // A CR at byte 63 with its LF at byte 64, and a break line far longer
    // than the 64-byte window.
    const std::string line63 = "0,0," + std::string(59, 'b');
    // 6 + 100 + 1 + 100 + 4 = 211 bytes. The blanks around the comma are trimmed.
    const std::string long_break = "2,1000" + std::string(100, ' ') + "," + std::string(100, ' ') + "5000";
    const events_run run = parse_events(line63 + "\r\n" + long_break + "\r\nVideo,0,v.mp4");
    EXPECT_EQ(run.background, std::string(59, 'b'));
    ASSERT_EQ(run.breaks.size(), 1u);
    EXPECT_EQ(run.breaks[0].end_time, 5000.0);
    // The video line after the long break shows the walk picks up at the next line.
    EXPECT_EQ(run.video, "v.mp4");
}

// The walk finds the non-empty lines zarn_find_line_end finds, whatever the
// lengths of the lines around the 64-byte block edges and the terminators:
// LF, CR, CR LF (also split over two blocks) and none at the text end; and it
// stops at the line its callback turns down.
TEST(LineEndWalk, FindsTheLinesOfTheLineSearch) {
    // The lengths cluster around one and two 64-byte blocks (61 to 65, 126 to 129).
    const size_t lengths[] = {0, 1, 2, 25, 61, 62, 63, 64, 65, 126, 127, 128, 129, 200};
    const char* const terminators[] = {"\n", "\r", "\r\n"};
    // A fixed seed, so every run builds the same 400 texts. The shift drops the weakest low bits
    // of the generator.
    uint32_t state = 12345;
    const auto next_random = [&state](uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int line_count = 1 + static_cast<int>(next_random(6));
        for (int i = 0; i < line_count; ++i) {
            text += std::string(lengths[next_random(std::size(lengths))], 'a' + static_cast<char>(i));
            // The last line gets a terminator only half of the time, so texts ending without one
            // are covered.
            if (i + 1 < line_count || next_random(2) == 0) text += terminators[next_random(3)];
        }
        zarn_test::guard_buffer buffer(text);
        const auto* start = reinterpret_cast<const uint8_t*>(buffer.data());
        const uint8_t* end = start + buffer.size();
        std::vector<std::pair<size_t, size_t>> expected;  // start and length of every non-empty line
        // The reference list comes from zarn_find_line_end line by line, keeping only non-empty
        // lines.
        for (const uint8_t* p = start; p < end;) {
            const zarn::zarn_line line = zarn::zarn_find_line_end(p, end);
            if (line.length != 0) expected.emplace_back(line.start - start, line.length);
            p = line.next;
        }
        std::vector<std::pair<size_t, size_t>> walked;
        const uint8_t* stopped = zarn::zarn_walk_line_ends(start, end, [&](const uint8_t* line, const uint8_t* stop) {
            walked.emplace_back(line - start, stop - line);
            return true;
        });
        EXPECT_EQ(stopped, end);
        EXPECT_EQ(walked, expected) << round;
        if (expected.empty()) continue;
        const size_t last = expected.size() - 1;
        size_t calls = 0;
        stopped = zarn::zarn_walk_line_ends(start, end, [&](const uint8_t*, const uint8_t*) { return ++calls <= last; });
        EXPECT_EQ(stopped, start + expected[last].first) << round;
    }
}

TEST(Events, TwoSectionsAppendBreaksInTextOrder) {
    const std::string text = "2,100,200\n2,300,400\n[Colours]\nCombo1:1,2,3\n[Events]\nBreak,500,600";
    zarn_test::guard_buffer buffer(text);
    zarn_break storage[4];
    zarn_result result{};
    result.breaks = storage;
    result.breaks_count = 4;
    uint64_t count = 0;
    // The first call stops at [Colours]. The second starts at the body after the later [Events]
    // header and shares count, so Break,500,600 lands at index 2.
    const uint8_t* stop = zarn::zarn_parse_events(&result, &count, buffer.bytes(), buffer.end(), 0);
    EXPECT_EQ(stop, buffer.bytes() + text.find("[Colours]"));
    const uint8_t* second_body = buffer.bytes() + text.find("Break,");
    EXPECT_EQ(zarn::zarn_parse_events(&result, &count, second_body, buffer.end(), 0), buffer.end());
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(storage[0].start_time, 100.0);
    EXPECT_EQ(storage[1].start_time, 300.0);
    EXPECT_EQ(storage[2].start_time, 500.0);
}

TEST(Events, FullArrayDropsTheRest) {
    // Capacity 1: the first break is stored. The two that find the array full and the malformed
    // line are dropped, 3 in all.
    const events_run run = parse_events("2,1,2\n2,3,4\n2,x,1\n2,5,6", 1);
    ASSERT_EQ(run.breaks.size(), 1u);
    EXPECT_EQ(run.breaks[0].start_time, 1.0);
    EXPECT_EQ(run.dropped, 3u);

    // Capacity 0 drops even the first break.
    const events_run none = parse_events("2,1,2", 0);
    EXPECT_EQ(none.breaks.size(), 0u);
    EXPECT_EQ(none.dropped, 1u);
}

// Through the whole engine: spans into the caller's text, the offset of old
// format versions, two [Events] sections and the count word.
TEST(EventsDocument, SectionsOfADocument) {
    // Header v4 moves times by 24. The Sprite line and " F" are ignored, 2 in all. "2,x,1" is
    // dropped.
    const std::string text =
        "osu file format v4\n[Events]\n//Background and Video events\n0,0,\"bg.jpg\",0,0\nVideo,0,\"intro.mp4\"\n"
        "//Break Periods\n2,1000,5000\nSprite,Foreground,Centre,\"x.png\",0,0\n F,0,0,100,0,1\n"
        "[TimingPoints]\n1000,500\n[Events]\nBreak,6000,7000\n2,x,1\n";
    const zarn_test::parsed_document doc(text);
    EXPECT_TRUE(doc.points_into_text(doc.result.background_file));
    EXPECT_TRUE(doc.points_into_text(doc.result.video_file));
    EXPECT_EQ(doc.span(doc.result.background_file), "bg.jpg");
    EXPECT_EQ(doc.span(doc.result.video_file), "intro.mp4");
    ASSERT_EQ(doc.result.breaks_count, 2u);
    EXPECT_EQ(doc.breaks[0].start_time, 1024.0);
    EXPECT_EQ(doc.breaks[0].end_time, 5024.0);
    EXPECT_EQ(doc.breaks[1].start_time, 6024.0);
    EXPECT_EQ(doc.result.ignored_event_lines, 2u);
    EXPECT_EQ(doc.result.dropped_records, 1u);
    EXPECT_EQ(doc.result.timing_points_count, 1u);

    // Only TimingPoints is requested, so both [Events] sections are skipped: the spans keep length
    // 0 and the counts stay 0.
    const zarn_test::parsed_document not_requested(text, ZARN_PARSE_TIMING_POINTS);
    EXPECT_EQ(not_requested.result.breaks_count, 0u);
    EXPECT_EQ(not_requested.result.background_file.length, 0u);
    EXPECT_EQ(not_requested.result.ignored_event_lines, 0u);
}

TEST(EventsDocument, CapacityBoundsTheCount) {
    zarn_test::capacities caps;
    caps.breaks = 1;
    // Capacity 1 keeps the first break and drops the second.
    const zarn_test::parsed_document doc("osu file format v14\n[Events]\n2,1,2\n2,3,4\n", ZARN_PARSE_EVENTS, caps);
    EXPECT_EQ(doc.result.breaks_count, 1u);
    EXPECT_EQ(doc.result.dropped_records, 1u);
    EXPECT_EQ(doc.breaks[0].start_time, 1.0);
}

}  // namespace
