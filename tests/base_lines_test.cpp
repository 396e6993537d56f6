// The classification of list lines: the inline shortcuts of the first bytes
// must settle every line as the full rules do. The byte searches agree.
#include <gtest/gtest.h>

#include <string>

#include "base/lines.h"

namespace {

TEST(ListLineClassification, ShortcutsAgreeWithTheFullRules) {
    // Every line of one to four bytes over the bytes that the rules tell
    // apart: blanks, '/', '[', ']', a control byte and plain text.
    const std::string bytes = std::string(" \t\x0b/[]a0,_") + '\x01';
    for (size_t length = 1; length <= 4; ++length) {
        size_t count = 1;
        for (size_t i = 0; i < length; ++i) count *= bytes.size();
        for (size_t n = 0; n < count; ++n) {
            std::string line;
            for (size_t i = 0, rest = n; i < length; ++i, rest /= bytes.size()) line += bytes[rest % bytes.size()];
            const auto* p = reinterpret_cast<const uint8_t*>(line.data());
            const zarn::zarn_classified_line fast = zarn::zarn_classify_list_line(line.size(), p);
            const zarn::zarn_classified_line full = zarn::zarn_classify_list_line_slowly(line.size(), p);
            EXPECT_EQ(fast.kind, full.kind) << '"' << line << '"';
            if (full.kind == zarn::zarn_line_kind::data) EXPECT_EQ(fast.data, full.data) << '"' << line << '"';
        }
    }
}

}  // namespace

// The block search may load past the end of the range but finds nothing
// there: every range of a text, with commas inside, at and past its end.
TEST(ByteSearch, BlockSearchInTextAgreesWithTheRangeSearch) {
    const std::string text = "12,4:5,,a,bcdefghijklmnopqrstuvwxyz0123456789,ABCDEFGHIJKLMNOP,xyz,";
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t text_length = 0; text_length <= text.size(); ++text_length) {
        const uint8_t* text_end = data + text_length;
        for (size_t first = 0; first <= text_length; ++first) {
            for (size_t last = first; last <= text_length; ++last) {
                const uint8_t* expected = zarn::zarn_find_byte(data + first, data + last, ',');
                ASSERT_EQ(zarn::zarn_find_byte_in_text(data + first, data + last, text_end, ','), expected)
                    << "range " << first << ".." << last << " of " << text_length;
            }
        }
    }
}
