// The shipped engine against the general-path build (every fast path off),
// both loaded by path like a host loads them, on the same generated texts:
// every setting, record, count and counter must agree. The one freedom is
// where a hit object line is counted: the shipped engine may count it in
// fast_hit_objects where the general build counts it in slow_hit_objects, or
// count a line that a zero byte after the hit sound has both builds reject.
// Every text ends at an unreadable page.
//
// ZARN_DIFF_COUNT sets the number of generated documents (default 1500) and
// ZARN_DIFF_SEED the seed of the generator; a seed gives the same texts on
// every platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/api_run.h"
#include "support/caller_arrays.h"
#include "support/guard_buffer.h"
#include "support/list_line_generator.h"
#include "support/loaded_engine.h"
#include "support/result_comparison.h"
#include "zarn.h"

namespace {

using zarn_test::guard_buffer;
using zarn_test::list_line_generator;
using zarn_test::loaded_engine;

size_t document_count() {
    const char* count = std::getenv("ZARN_DIFF_COUNT");
    return count != nullptr ? std::strtoull(count, nullptr, 10) : 1500;
}

uint64_t generator_seed() {
    const char* seed = std::getenv("ZARN_DIFF_SEED");
    return seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20240611;
}

// Room for the generated documents; lists of breaks, colours and presets
// stay short.
zarn_test::capacities roomy_arrays() {
    zarn_test::capacities caps;
    caps.breaks = 16;
    caps.combo_colours = 16;
    caps.timing_points = 512;
    caps.hit_objects = 512;
    caps.sliders = 512;
    caps.curve_segments = 2048;
    caps.curve_points = 4096;
    caps.velocity_presets = 8;
    return caps;
}

// Arrays that fill up: lines past a capacity are rejected alike.
zarn_test::capacities small_arrays(size_t timing_points, size_t hit_objects, size_t sliders, size_t curve_segments,
                                   size_t curve_points) {
    zarn_test::capacities caps = roomy_arrays();
    caps.timing_points = timing_points;
    caps.hit_objects = hit_objects;
    caps.sliders = sliders;
    caps.curve_segments = curve_segments;
    caps.curve_points = curve_points;
    return caps;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

class FastGeneralDifferential : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new loaded_engine(ZARN_LIBRARY_PATH);
        general_ = new loaded_engine(ZARN_GENERAL_LIBRARY_PATH);
    }
    static void TearDownTestSuite() {
        delete shipped_;
        delete general_;
        shipped_ = general_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(shipped_->api(), nullptr) << shipped_->error();
        ASSERT_NE(general_->api(), nullptr) << general_->error();
    }

    struct lines_counted {
        uint64_t fast = 0;
        uint64_t all = 0;
    };

    // Parses `text` with both engines; false (with a failure naming the
    // first difference) when they disagree.
    bool agree(std::string_view text, const zarn_test::capacities& caps, lines_counted* counted = nullptr) {
        const guard_buffer buffer(text);
        const uint32_t start = 3;
        const zarn_test::api_run shipped(shipped_->api(), buffer, caps, start);
        const zarn_test::api_run general(general_->api(), buffer, caps, start);
        const zarn_test::result_difference difference = zarn_test::compare_results(shipped.result, general.result);
        if (!difference.none()) {
            ADD_FAILURE() << "the engines differ in " << difference.where << " on this text:\n" << escaped(text);
            return false;
        }
        if (general.result.fast_hit_objects != start) {
            ADD_FAILURE() << "the general-path build decoded lines on the fast path:\n" << escaped(text);
            return false;
        }
        if (counted != nullptr) {
            counted->fast += shipped.result.fast_hit_objects - start;
            counted->all += shipped.result.fast_hit_objects + shipped.result.slow_hit_objects - 2 * start;
        }
        return true;
    }

    static loaded_engine* shipped_;
    static loaded_engine* general_;
};

loaded_engine* FastGeneralDifferential::shipped_ = nullptr;
loaded_engine* FastGeneralDifferential::general_ = nullptr;

TEST_F(FastGeneralDifferential, GeneratedDocumentsParseAlike) {
    list_line_generator generator(generator_seed());
    const size_t documents = document_count();
    lines_counted counted;
    size_t clean = 0;
    for (size_t i = 0; i < documents; ++i) {
        const std::string text = generator.document(generator.format_version(), 40);
        zarn_test::capacities caps = roomy_arrays();
        if (generator.chance(8)) {
            // In this order: a braced list is evaluated from left to right.
            const size_t picked[] = {static_cast<size_t>(generator.pick(4)), static_cast<size_t>(generator.pick(6)),
                                     static_cast<size_t>(generator.pick(3)), static_cast<size_t>(generator.pick(3)),
                                     static_cast<size_t>(generator.pick(12))};
            caps = small_arrays(picked[0], picked[1], picked[2], picked[3], picked[4]);
        }
        if (!agree(text, caps, &counted)) break;
        ++clean;
    }
    std::printf("%zu generated documents (seed %llu) parsed alike; %llu of %llu hit object lines on the fast path\n",
                clean, static_cast<unsigned long long>(generator_seed()),
                static_cast<unsigned long long>(counted.fast), static_cast<unsigned long long>(counted.all));
    EXPECT_EQ(clean, documents);
    // The comparison means something only if the fast paths were taken.
    EXPECT_GT(counted.fast, counted.all / 3);
}

// Lines of every length up to two blocks, each the last line of its text,
// with every line end and with none, so that lines end at every offset of
// their block and at the end of the text.
TEST_F(FastGeneralDifferential, LinesEndingAtEveryOffsetAlike) {
    const std::string_view templates[] = {
        "256,192,{},5,0",
        "256,192,{},1,0,0:0:0:0:",
        "1,2,{},2,0,B|123:456|789:12|1:2,1,100",
        "1,2,{},6,0,L|1:2,2,{},2|0,0:0|0:0,0:0",
        "64,192,{},128,0,{}:0:0:0:0:",
        "1,2,{},12,0,{}",
        "1,2,{}",
        "1,2,3,1,{}",
    };
    const std::string_view ends[] = {"", "\n", "\r", "\r\n"};
    const zarn_test::capacities caps = roomy_arrays();
    for (const std::string_view pattern : templates) {
        for (int digits = 1; digits <= 40; ++digits) {
            // The numbers grow with leading zeros, so every value stays in range.
            std::string number(static_cast<size_t>(digits - 1), '0');
            number += '7';
            std::string line(pattern);
            for (size_t at; (at = line.find("{}")) != std::string::npos;) line.replace(at, 2, number);
            for (const std::string_view end : ends) {
                for (const int version : {14, 128}) {
                    const std::string text =
                        "osu file format v" + std::to_string(version) + "\n[HitObjects]\n" + line + std::string(end);
                    ASSERT_TRUE(agree(text, caps));
                }
            }
        }
    }
}

}  // namespace
