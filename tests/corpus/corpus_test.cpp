// The seeded corpus is the bench's input and the differential tests' input:
// it must be the same for the same seed and hold every shape it promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "corpus.h"

namespace {

using zarn_corpus::corpus_file;

// Each seed is generated twice at 256 KiB. Names and texts must match file for file, and a
// different seed must change at least the first file's text.
TEST(Corpus, SameSeedSameBytes) {
    const auto first = zarn_corpus::generate_corpus(7, 256 << 10);
    const auto again = zarn_corpus::generate_corpus(7, 256 << 10);
    const auto other = zarn_corpus::generate_corpus(8, 256 << 10);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, again[i].name);
        EXPECT_EQ(first[i].text, again[i].text);
    }
    EXPECT_NE(first.front().text, other.front().text);
}

TEST(Corpus, ReachesTheRequestedSize) {
    size_t total = 0;
    for (const corpus_file& file : zarn_corpus::generate_corpus(1, 1 << 20)) total += file.text.size();
    EXPECT_GE(total, size_t{1} << 20);
    // Generation must pass the requested 1 MiB but overshoot it by less than the request itself.
    EXPECT_LT(total, size_t{2} << 20);
}

bool any_file_has(const std::vector<corpus_file>& corpus, std::string_view needle) {
    for (const corpus_file& file : corpus)
        if (file.text.find(needle) != std::string::npos) return true;
    return false;
}

// Every shape the bench and the fast-path share rely on occurs somewhere in
// the default corpus.
TEST(Corpus, DefaultCorpusHoldsEveryShape) {
    const auto corpus = zarn_corpus::generate_corpus();
    const char* const shapes[] = {
        "osu file format v14\r\n", "osu file format v14\n\n", "osu file format v12", "osu file format v7",
        "osu file format v5",      "Mode: 3",                 ",128,0,",              ":0:0:0:0:\r\n",
        ",B|",                     ",C|",                     ",L|",                  ",P|",
        ",12,0,",                  "\nSprite,",                "\r\n F,0,",            "\n F,0,",
        "\n_",                     "Video,",                  "\n2,",                 "Combo1 : ",
        ",1,0,0:0:0:0:\r\n",       ",1,0\r\n",                ",1,0\n",                 ".wav\r\n",
        "\r\n L,",                 "\r\n  F,0,",
    };
    for (const char* shape : shapes) EXPECT_TRUE(any_file_has(corpus, shape)) << shape;
}

TEST(Corpus, EveryMapHasAllEightSections) {
    const char* const headers[] = {"[General]", "[Editor]",       "[Metadata]", "[Difficulty]",
                                   "[Events]",  "[TimingPoints]", "[Colours]",  "[HitObjects]"};
    // Each search starts where the previous header was found, so the eight headers must appear in
    // this order, not merely somewhere in the file.
    for (const corpus_file& file : zarn_corpus::generate_corpus(3, 512 << 10)) {
        size_t at = 0;
        for (const char* header : headers) {
            at = file.text.find(header, at);
            EXPECT_NE(at, std::string::npos) << file.name << " " << header;
            if (at == std::string::npos) break;
        }
    }
}

// Skips the leading zeros and points, then counts every digit after them, trailing zeros included:
// "0.0012340" counts 1, 2, 3, 4 and 0, giving 5. A number made only of zeros and points gives 0.
size_t significant_digits(const std::string& number) {
    const size_t first = number.find_first_not_of("0.");
    if (first == std::string::npos) return 0;
    return static_cast<size_t>(std::count_if(number.begin() + static_cast<std::ptrdiff_t>(first), number.end(),
                                             [](char c) { return c >= '0' && c <= '9'; }));
}

// Sliders carry 1 to 15 control points, and some lengths run to 17
// significant digits.
TEST(Corpus, SliderPointCountsAndLengths) {
    size_t fewest = 100, most = 0, longest_length = 0;
    for (const corpus_file& file : zarn_corpus::generate_corpus()) {
        // Only B-type curves are measured. The curve field runs to the next comma, and each '|' in
        // it starts one control point: "B|200:200|300:100" has 2.
        for (size_t at = file.text.find(",B|"); at != std::string::npos; at = file.text.find(",B|", at + 1)) {
            const size_t end = file.text.find(',', at + 1);
            const size_t points = static_cast<size_t>(std::count(file.text.begin() + at, file.text.begin() + end, '|'));
            fewest = std::min(fewest, points);
            most = std::max(most, points);
            // Skips the field after the curve, the slide count, to reach the length field, which
            // ends at a comma or a line break.
            const size_t length_start = file.text.find(',', end + 1) + 1;
            const size_t length_end = file.text.find_first_of(",\r\n", length_start);
            longest_length =
                std::max(longest_length, significant_digits(file.text.substr(length_start, length_end - length_start)));
        }
    }
    EXPECT_EQ(fewest, 1u);
    EXPECT_EQ(most, 15u);
    EXPECT_EQ(longest_length, 17u);
}

// Some maps carry their storyboard: thousands of indented command lines.
TEST(Corpus, StoryboardsRunToThousandsOfLines) {
    size_t most = 0;
    for (const corpus_file& file : zarn_corpus::generate_corpus()) {
        const size_t events = file.text.find("[Events]");
        const size_t timing = file.text.find("[TimingPoints]");
        size_t indented = 0;
        // Steps from one newline to the next between the [Events] and [TimingPoints] headers,
        // counting the lines that begin with a blank or an underscore. The first step starts on
        // the '[' of [Events] and so counts nothing.
        for (size_t at = events; at < timing; at = file.text.find('\n', at + 1)) {
            if (at + 1 < timing && (file.text[at + 1] == ' ' || file.text[at + 1] == '_')) ++indented;
        }
        most = std::max(most, indented);
    }
    EXPECT_GE(most, 1000u);
}

}  // namespace
