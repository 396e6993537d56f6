// The key/value split, the Unicode white space trim and the key comparison.
// Every text sits at the end of a guard page, so a read past it crashes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/key_value.h"
#include "support/guard_buffer.h"

namespace {

using zarn::zarn_key_value;
using zarn_test::guard_buffer;

// Reinterprets the parser's byte range as characters without copying, so results compare directly
// against string_view literals.
std::string_view view(const uint8_t* p, size_t n) { return {reinterpret_cast<const char*>(p), n}; }

// Copies the text into a guard buffer, checks the trimmed range stays inside it, then returns an
// owned copy because the buffer is freed on return.
std::string trimmed(std::string_view text) {
    const guard_buffer buffer(text);
    const zarn::zarn_text t = zarn::zarn_trim_space(buffer.size(), buffer.bytes());
    EXPECT_GE(t.data, buffer.bytes());
    EXPECT_LE(t.data + t.length, buffer.end());
    return std::string(view(t.data, t.length));
}

TEST(EngineKeyValue, SplitTrimsBothSides) {
    struct split_case {
        std::string_view line;
        std::string_view key;
        std::string_view value;
    };
    // The split is at the first colon ("a:b" stays in the value), an empty key or value still
    // counts as ok, and multi-byte white space such as U+00A0 and U+3000 is trimmed like ASCII.
    const split_case cases[] = {
        {"Title:My Song", "Title", "My Song"},
        {"  Title  :  My Song  ", "Title", "My Song"},
        {"Title: a:b", "Title", "a:b"},
        {"Title:", "Title", ""},
        {":value", "", "value"},
        {"\tKey\t:\tv\r", "Key", "v"},
        {"Key:\xC2\xA0v\xE3\x80\x80", "Key", "v"},
    };
    for (const auto& c : cases) {
        // Each line gets its own guard buffer, so a scan past the line's last byte would crash
        // instead of passing.
        const guard_buffer line(c.line);
        const zarn_key_value kv = zarn::zarn_split_key_value(line.size(), line.bytes());
        EXPECT_TRUE(kv.ok) << c.line;
        EXPECT_EQ(view(kv.key.data, kv.key.length), c.key) << c.line;
        EXPECT_EQ(view(kv.value.data, kv.value.length), c.value) << c.line;
    }
}

// An all-space value must be empty and point exactly at the line end: for "Title:   " the trim
// consumes all three spaces, so data equals line.end().
TEST(EngineKeyValue, EmptyValuePointsAtTheLineEnd) {
    for (std::string_view text : {"Title:", "Title:   ", "Title: \xE3\x80\x80"}) {
        const guard_buffer line(text);
        const zarn_key_value kv = zarn::zarn_split_key_value(line.size(), line.bytes());
        EXPECT_EQ(kv.value.length, 0u) << text;
        EXPECT_EQ(kv.value.data, line.end()) << text;
    }
}

TEST(EngineKeyValue, LineWithoutColonIsNotSplit) {
    // The empty line and a section header have no colon, so ok must be false.
    for (std::string_view text : {"Title My Song", "", " [General]"}) {
        const guard_buffer line(text);
        EXPECT_FALSE(zarn::zarn_split_key_value(line.size(), line.bytes()).ok) << text;
    }
}

TEST(EngineKeyValue, TrimRemovesEveryUnicodeWhiteSpaceForm) {
    const std::string_view spaces[] = {
        "\t", "\n", "\v", "\f", "\r", " ",                                         // one byte
        "\xC2\x85", "\xC2\xA0",                                                    // U+0085, U+00A0
        "\xE1\x9A\x80",                                                            // U+1680
        "\xE2\x80\x80", "\xE2\x80\x85", "\xE2\x80\x8A",                            // U+2000, U+2005, U+200A
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",            // U+2028, U+2029, U+202F, U+205F
        "\xE3\x80\x80",                                                            // U+3000
    };
    // Each form is placed on both sides of "x", then doubled on its own to check that text made
    // only of white space trims to nothing.
    for (std::string_view space : spaces) {
        std::string text = std::string(space) + "x" + std::string(space);
        EXPECT_EQ(trimmed(text), "x") << testing::PrintToString(text);
        text = std::string(space) + std::string(space);
        EXPECT_EQ(trimmed(text), "") << testing::PrintToString(text);
    }
}

TEST(EngineKeyValue, TrimKeepsWhatIsNotWhiteSpace) {
    struct trim_case {
        std::string_view text;
        std::string_view expected;
    };
    // Trimming must stop at bytes that only resemble white space: a lone 0xA0, bare continuation
    // bytes, a cut-off lead sequence, and code points without the White_Space property. Inner
    // spaces stay; only the two trailing U+3000 of the penultimate case go.
    const trim_case cases[] = {
        {"a\xA0", "a\xA0"},                  // a lone A0 after an ASCII letter is no space
        {"\xA0" "a", "\xA0" "a"},
        {"a\xE2\x80\x8B", "a\xE2\x80\x8B"},  // U+200B, zero width space, has no White_Space property
        {"a\xE2\x80\xA7", "a\xE2\x80\xA7"},  // U+2027
        {"a\xC3\xA0", "a\xC3\xA0"},          // a letter with a second byte A0
        {"\xE2\x80" "a", "\xE2\x80" "a"},    // cut-off form at the front
        {"a\x80\x80\x80", "a\x80\x80\x80"},  // continuation bytes only at the end
        {"\x80\xA0", "\x80\xA0"},
        {"a\xC2\xA0\xC2\xA0 b", "a\xC2\xA0\xC2\xA0 b"},
        {"a\xE3\x80\x80\xE3\x80\x80", "a"},
        {std::string_view("\x00 a", 3), std::string_view("\x00 a", 3)},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << testing::PrintToString(std::string(c.text));
}

TEST(EngineKeyValue, FindCommaStopsAtTheFirstOrAtTheLast) {
    // Long enough for the block search and its byte-wise tail.
    for (size_t at : {0u, 5u, 31u, 32u, 33u, 63u, 70u}) {
        std::string text(71, 'x');
        text[at] = ',';
        const guard_buffer buffer(text);
        EXPECT_EQ(zarn::zarn_find_comma(buffer.bytes(), buffer.end()), buffer.bytes() + at) << at;
    }
    const guard_buffer none(std::string(40, 'x'));
    EXPECT_EQ(zarn::zarn_find_comma(none.bytes(), none.end()), none.end());
    // The comma in "ab,c" lies at the given end, outside the searched range, so the search must
    // return that end.
    const guard_buffer later("ab,c");
    EXPECT_EQ(zarn::zarn_find_comma(later.bytes(), later.bytes() + 2), later.bytes() + 2);
}

TEST(EngineKeyValue, KeyEqualsIsExactAndOrdersByBytesThenLength) {
    // zarn_key_equals gives a three-way result: zero on an exact match, otherwise a sign ordered
    // by bytes, then by length.
    auto compare = [](std::string_view text, const char* name) {
        const guard_buffer buffer(text);
        return zarn::zarn_key_equals(buffer.size(), buffer.bytes(), std::string_view(name).size(), name);
    };
    EXPECT_EQ(compare("ApproachRate", "ApproachRate"), 0);
    EXPECT_NE(compare("approachrate", "ApproachRate"), 0);
    // "Approach" is a shorter prefix, so it orders first; "ApproachRatA" differs at 'A' against
    // 'e' and orders first too, and the comparison is case-sensitive.
    EXPECT_LT(compare("Approach", "ApproachRate"), 0);
    EXPECT_GT(compare("ApproachRateX", "ApproachRate"), 0);
    EXPECT_LT(compare("ApproachRatA", "ApproachRate"), 0);
    EXPECT_LT(compare("", "ApproachRate"), 0);
}

}  // namespace
