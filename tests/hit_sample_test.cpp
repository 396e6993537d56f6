// The colon lists of hit object lines (hit samples, edge set items) on texts
// that end exactly at an unreadable page, so a read past the end crashes the
// test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sections/hit_objects/hit_sample.h"
#include "support/guard_buffer.h"

namespace {

using zarn_test::guard_buffer;

// Each row gives a text, the form to check it in and whether zarn_check_colon_ints must accept it.
// In the short form two integers are needed and anything may follow a third colon ("1:2:anything"
// passes, "5" and "5:" fail). In the long form two to four integers may stand, and text after a
// colon is allowed only once four are read: "0:0:0:0:sound.wav" passes, "1:2:3:x" fails.
TEST(CheckColonInts, Table) {
    struct colon_case {
        std::string_view text;
        bool short_form;
        bool ok;
    };
    const colon_case cases[] = {
        {"", true, true},
        {"0:0", true, true},
        {"1:2:anything", true, true},
        {" 1 : -2 ", true, true},
        {"5", true, false},
        {"5:", true, false},
        {"5:x", true, false},
        {"1:2147483648", true, false},
        {"1:-2147483648", true, false},
        {"+:1", true, false},
        {"1::2", true, false},
        {"1:2 x", true, false},
        {"1:2", false, true},
        {"1:2:3", false, true},
        {"0:0:0:0:", false, true},
        {"0:0:0:0:sound.wav", false, true},
        {"1:2:3:4", false, true},
        {"12:34:56:78:x.ogg", false, true},
        {"1:2:3:", false, false},
        {"1:2:3:x", false, false},
        {":1", false, false},
        {"a:b", false, false},
        {"1:2:3:4 x", false, false},
    };
    // A fresh guard_buffer per row, so each text ends at its own page edge and no row borrows
    // bytes from the next.
    for (const colon_case& c : cases) {
        const guard_buffer text(c.text);
        EXPECT_EQ(zarn::zarn_check_colon_ints(text.size(), text.bytes(), c.short_form), c.ok)
            << c.text << (c.short_form ? " (short)" : " (long)");
    }
}

// Length is where the field stops: at the comma, or at the end when there is none. Spaces before
// the comma stay in the field ("1:2 ," gives 4), and a sample name after the fourth colon runs to
// the comma however long it is (52 bytes, comma and "x" left out).
TEST(TakeColonIntsField, Table) {
    struct field_case {
        std::string_view text;
        bool short_form;
        bool ok;
        size_t length;
    };
    const field_case cases[] = {
        {"1:2,rest", false, true, 3},
        {",rest", false, true, 0},
        {"", false, true, 0},
        {"a:b,rest", false, false, 0},
        {"0:0:0:0:", false, true, 8},
        {"0:0:0:0:,", false, true, 8},
        {"0:0:0:0:a.wav", false, true, 13},
        {"0:0:0:0:a.wav,", false, true, 13},
        {"0:0:0:0:a-long-sample-file-name-beyond-one-block.wav,x", false, true, 52},
        {"1:2", true, true, 3},
        {"1:x,2:3", true, false, 0},
        {"1:2 ,", true, true, 4},
    };
    for (const field_case& c : cases) {
        const guard_buffer text(c.text);
        // The field is taken from a begin and an end pointer rather than a size, so the guard page
        // sits right at the end pointer.
        const zarn::zarn_colon_field field = zarn::zarn_take_colon_ints_field(text.bytes(), text.end(), c.short_form);
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(field.ok, c.ok);
        EXPECT_EQ(field.text.length, c.length);
        // On success the span starts at the text's first byte; on failure it carries a null
        // pointer and length 0.
        EXPECT_EQ(field.text.data, c.ok ? text.bytes() : nullptr);
    }
}

}  // namespace
