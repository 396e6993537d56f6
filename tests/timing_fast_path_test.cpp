// The timing point fast path must store exactly what the general rules
// store, take every line of the common shape up to each of its bounds, and
// leave every other line to the general rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/lines.h"
#include "sections/timing_points/fast/timing_point_fast.h"
#include "sections/timing_points/line_window.h"
#include "sections/timing_points/timing_point_line.h"
#include "support/guard_buffer.h"
#include "support/result_comparison.h"

#if ZARN_FAST_PATHS

namespace {

enum class fast_result { declined, taken };

// Every field, reals bit for bit.
bool same_record(const zarn_timing_point& a, const zarn_timing_point& b) {
    return zarn_test::comparison_detail::compare_element(a, b, "").empty();
}

std::string describe(const zarn_timing_point& p) {
    char text[200];
    std::snprintf(text, sizeof text, "{%.17g, %.17g, %d, %d, %d, %d, %d, %d}", p.time, p.beat_length, p.meter,
                  p.sample_set, p.sample_index, p.volume, p.uninherited, p.effects);
    return text;
}

// Reads the line of `line_length` bytes that starts `offset` bytes into
// `text` with both readers, the walk's blocks starting at the text start (so
// that the window is cut out of them at that offset). Any record the fast
// path takes must equal the general one.
fast_result compare_readers_in(const std::string& text, size_t offset, size_t line_length, int32_t time_offset) {
    const std::string line = text.substr(offset, line_length);
    zarn_test::guard_buffer buffer(text);
    const uint8_t* start = buffer.bytes() + offset;
    zarn::zarn_section_blocks blocks = zarn::zarn_start_section_blocks(buffer.bytes(), buffer.end());
    const zarn::zarn_line_window window = zarn::zarn_window_at(&blocks, start);
    const zarn::zarn_line found = zarn::zarn_window_line(window, start, buffer.end());
    EXPECT_EQ(found.length, line_length) << line;

    zarn_timing_point fast{};
    zarn_timing_point general{};
    const bool fast_taken =
        zarn::zarn_read_timing_point_fast(window, found.length, found.start, buffer.end(), time_offset, &fast);
    const zarn::zarn_classified_line data = zarn::zarn_classify_list_line(found.length, found.start);
    const bool general_taken =
        zarn::zarn_read_timing_point_line(data.data, found.start + found.length, time_offset, &general);
    if (fast_taken) {
        EXPECT_TRUE(general_taken) << "the fast path took a line the general rules reject: " << line;
        EXPECT_TRUE(same_record(fast, general))
            << line << "\n fast:    " << describe(fast) << "\n general: " << describe(general);
    }
    return fast_taken ? fast_result::taken : fast_result::declined;
}

// Reads `line` with both readers, the line placed at the text end or, with
// `followed`, before a line end and another line (so that the window holds
// bytes of the next line).
fast_result compare_readers(const std::string& line, bool followed, int32_t time_offset = 0) {
    return compare_readers_in(followed ? line + "\r\n1,2,3,4,5,6,7,8" : line, 0, line.size(), time_offset);
}

struct line_generator {
    std::mt19937_64 random{20240611};

    std::string digits(int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>('0' + random() % 10);
        return s;
    }
    int between(int low, int high) { return low + static_cast<int>(random() % static_cast<uint64_t>(high - low + 1)); }

    std::string beat_length() {
        std::string s = random() % 3 == 0 ? "-" : "";
        const int whole = between(1, 8);
        s += digits(whole);
        if (random() % 4 != 0) s += "." + digits(between(1, std::min(13, 18 - whole)));
        return s;
    }

    // A line of the common shape; its sample set is 0 to 3 unless `any_sample_set`.
    std::string common_line(bool any_sample_set) {
        std::string sample_set = any_sample_set ? digits(between(1, 4)) : std::string(1, static_cast<char>('0' + random() % 4));
        if (!any_sample_set && random() % 2 == 0) sample_set = std::string(static_cast<size_t>(between(0, 3)), '0') + sample_set;
        return digits(between(1, 8)) + "," + beat_length() + "," + digits(between(1, 4)) + "," + sample_set + "," +
               digits(between(1, 4)) + "," + digits(between(1, 4)) + "," + digits(between(1, 4)) + "," +
               digits(between(1, 4));
    }

    // The line with one byte replaced, inserted or removed.
    std::string mutate(std::string line) {
        static constexpr char alphabet[] = "0123456789,.-+ eExn\t";
        const size_t at = random() % line.size();
        const char c = alphabet[random() % (sizeof alphabet - 1)];
        switch (random() % 3) {
            case 0: line[at] = c; break;
            case 1: line.insert(line.begin() + static_cast<ptrdiff_t>(at), c); break;
            default: if (line.size() > 1) line.erase(at, 1); break;
        }
        return line;
    }
};

TEST(TimingFastPath, EqualsTheGeneralRulesOnGeneratedLines) {
    line_generator generator;
    for (int i = 0; i < 4000; ++i) {
        const std::string line = generator.common_line(false);
        EXPECT_EQ(compare_readers(line, i % 2 == 0, i % 3 == 0 ? 24 : 0), fast_result::taken) << line;
    }
}

TEST(TimingFastPath, AnyLineItTakesEqualsTheGeneralRules) {
    // Mutated lines: sample sets of 4 and more, fields too long, extra or
    // missing commas, signs, blanks, exponents. Whatever the fast path still
    // takes must match; compare_readers checks that.
    line_generator generator;
    int taken = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string line = generator.mutate(generator.common_line(true));
        if (compare_readers(line, i % 2 == 0) == fast_result::taken) ++taken;
    }
    EXPECT_GT(taken, 0);
}

TEST(TimingFastPath, TakesEveryBoundOfTheCommonShape) {
    const char* lines[] = {
        "1,1,1,1,1,1,1,1",                                 // 15 bytes, the shortest
        "99999999,500,4,2,1,60,1,0",                       // 8-digit time
        "00000000,500,4,2,1,60,1,0",
        "1000,12345678,4,2,1,60,1,0",                      // 8 whole digits
        "1000,1.1234567890123,4,2,1,60,1,0",               // 13 fraction digits
        "1000,-175.43859649122808,4,2,1,60,1,0",           // 14 fraction digits, as editors write them
        "1000,-59.880239520958085,4,2,1,60,1,0",           // 17 significant digits
        "1000,1.12345678901234567,4,2,1,60,1,0",           // 17 fraction digits
        "1000,12345.1234567890123,4,2,1,60,1,0",           // 18 digits in all
        "1000,12345678.12345678901,4,2,1,60,1,0",          // 19 digits
        "1000,99999999.99999999999,4,2,1,60,1,0",          // 19 digits above 2^53
        "1000,-12345678.1234567890,4,2,1,60,1,0",          // 18 digits with a sign
        "99999999,-12345.6789012345678,9999,0003,9999,9999,9999,9999",  // the longest shape
        "1000,90071992.54740992,4,2,1,60,1,0",             // all digits exactly 2^53
        "1000,90071992.54740993,4,2,1,60,1,0",             // just above: general conversion
        "1000,9.9999999999999,4,2,1,60,1,0",
        "1000,99999999.9999999999,4,2,1,60,1,0",           // above 2^53, rounds up
        "1000,0.1,4,2,1,60,1,0",
        "1000,-0.0000000000000,4,0,0,100,0,0",             // negative zero
        "1000,-0,4,0,0,100,0,0",
        "1000,361.445783132530,4,3,0,100,1,0",
        "1000,500,0,0,0,0,0,0",                            // meter 0
        "1000,500,0004,0,0,100,1,0",
        "1000,500,9999,0,9999,9999,9999,9999",             // 4-byte fields
        "1000,500,4,0,0,100,1999,0",                       // the seventh field's first byte decides
        "1000,500,4,0,0,100,0111,0",
    };
    for (const char* line : lines) {
        for (const bool followed : {false, true}) {
            EXPECT_EQ(compare_readers(line, followed), fast_result::taken) << line;
            EXPECT_EQ(compare_readers(line, followed, 24), fast_result::taken) << line;
        }
    }
}

TEST(TimingFastPath, ReadsItsFieldsWhereverTheLineLies) {
    // Lines at the bounds of the gathered fields and of the joined beat
    // length, at every offset of a 64-byte block (after a filler line), at
    // the text end or followed by each line end: the blocks the fields and
    // the beat length are gathered from then start anywhere, and run past
    // the text end.
    struct shape {
        const char* line;
        bool taken;
    };
    const shape shapes[] = {
        {"1,1,1,1,1,1,1,1", true},
        {"12345678,-1234567.123456789,1234,0003,1234,1234,1,1234", true},  // 16 beat digits, every field full
        {"1,2,3,0,5,6,7,8", true},
        {"1,9007199.254740993,4,2,1,60,1,0", true},           // 16 digits above 2^53
        {"1,-1234567.1234567891,4,2,1,60,1,0", true},         // 17 digits, 7 whole
        {"1,1.234567890123456789,4,2,1,60,1,0", false},       // 19 digits, 18 of them fraction
        {"1,1.23456789012345678,4,2,1,60,1,0", true},         // 18 digits, 17 of them fraction
        {"1,123.1234567890123456,4,2,1,60,1,0", true},        // 19 digits
        {"1,12345678.123456789,4,2,1,60,1,0", true},          // 17 digits, 8 whole: the scanner
        {"1,12345678,4,2,1,60,1,0", true},
        {"1,500,12345,2,1,60,1,0", false},                    // each small field one byte too long
        {"1,500,4,00002,1,60,1,0", false},
        {"1,500,4,2,12345,60,1,0", false},
        {"1,500,4,2,1,12345,1,0", false},
        {"1,500,4,2,1,60,12345,0", false},
        {"1,500,4,2,1,60,1,12345", false},
        {"1,500,4,2,1,60,,0", false},                         // an empty field
        {"1,500,4,2,1,60,1,", false},
        {"1,500,4,2,1,60,1,0,", false},                       // an eighth comma
        {"1,500,4,4,1,60,1,0", false},                        // sample set 4
    };
    for (const shape& s : shapes) {
        const std::string line = s.line;
        for (size_t offset = 0; offset <= 72; ++offset) {
            const std::string filler = offset == 0 ? "" : std::string(offset - 1, '7') + "\n";
            for (const char* after : {"", "\n", "\r", "\r\n", "\n1,2,3,4,5,6,7,8"}) {
                const fast_result got = compare_readers_in(filler + line + after, offset, line.size(), 24);
                EXPECT_EQ(got, s.taken ? fast_result::taken : fast_result::declined)
                    << line << " at " << offset << " followed by " << std::string(after).size() << " bytes";
            }
        }
    }
}

TEST(TimingFastPath, LeavesEveryOtherLineToTheGeneralRules) {
    const char* lines[] = {
        "1000,500,4,4,0,100,1,0",                          // sample set 4: the general rules reject it
        "1000,500,4,0004,0,100,1,0",
        "1000,500,4,9999,0,100,1,0",
        "123456789,500,4,2,1,60,1,0",                      // 9-digit time
        "1000,123456789,4,2,1,60,1,0",                     // 9 whole digits
        "1000,1.123456789012345678,4,2,1,60,1,0",          // 18 fraction digits
        "1000,12345678.123456789012,4,2,1,60,1,0",         // 20 digits
        "1000,500,12345,2,1,60,1,0",                       // 5-byte field
        "1000,500,4,2,1,60,1,00000",
        "1000,500,4,2,1,60,1",                             // six commas
        "1000,500,4,2,1,60,1,0,0",                         // eight commas
        "1000,500,4,2,1,60,1,",
        "1000,,4,2,1,60,1,0",
        "-1000,500,4,2,1,60,1,0",                          // a sign on the time
        "1000,+500,4,2,1,60,1,0",
        "1000,--500,4,2,1,60,1,0",
        "1000,5-00,4,2,1,60,1,0",
        "1000,500,-4,2,1,60,1,0",
        "1000,.5,4,2,1,60,1,0",                            // no whole digit
        "1000,5.,4,2,1,60,1,0",
        "1000,5.5.5,4,2,1,60,1,0",
        "10.5,500,4,2,1,60,1,0",                           // a point outside the beat length
        "1000,500,4.5,2,1,60,1,0",
        "1000,5e2,4,2,1,60,1,0",
        "1000,nan,4,2,1,60,0,0",
        " 1000,500,4,2,1,60,1,0",                          // blanks
        "1000,500 ,4,2,1,60,1,0",
        "1000,500,4,2,1,60,1,0 ",
        "1000,500,4,2,1,6\t,1,0",
        "1000,500,4,2,1,60,x,0",
        "1,1,1,1,1,1,1,",                                  // 14 bytes
    };
    for (const char* line : lines) {
        for (const bool followed : {false, true}) EXPECT_EQ(compare_readers(line, followed), fast_result::declined) << line;
    }
}

}  // namespace

#endif  // ZARN_FAST_PATHS
