// The integer scanners on texts that end exactly at an unreadable page, so a
// read past the end of a number crashes the test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "scan/int_scan.h"
#include "support/guard_buffer.h"

namespace {

using zarn_test::guard_buffer;
using namespace std::literals;

// One row of the scan table: the scanner's result and stop position are compared only when ok is
// true, otherwise just the returned position.
struct scan_case {
    std::string_view text;
    bool ok;
    int64_t value;    // when ok
    // Whitespace on both sides of the digits counts; " 42 ,x" gives 4 (one space, two digits, one
    // space), so the returned position is the comma.
    size_t consumed;  // when ok: offset of the returned position
};

// Accepted values lie in -2147483647..2147483647, so -2147483648 fails even though it fits
// int32_t; leading zeros do not count against the length, as the 28-digit row shows; 2^64-1 and
// 2^64 must not wrap into range.
TEST(ScanInt, Table) {
    const scan_case cases[] = {
        {" 42 ,x", true, 42, 4},
        {"42", true, 42, 2},
        {"+7", true, 7, 2},
        {"-0", true, 0, 2},
        {"0000000000000000000000000042", true, 42, 28},
        {"2147483647", true, 2147483647, 10},
        {"-2147483647", true, -2147483647, 11},
        {"\t\r\n\v\f 5\t\r\n\v\f ", true, 5, 13},
        {"12abc", true, 12, 2},
        {"1.5", true, 1, 1},
        {"7:8", true, 7, 1},
        {"9\0"sv, true, 9, 1},
        {"123456789,", true, 123456789, 9},
        {"0123456789 ", true, 123456789, 11},
        {"-1234567890123", false, 0, 0},
        {"2147483648", false, 0, 0},
        {"-2147483648", false, 0, 0},
        {"123456789012345678901", false, 0, 0},
        {"18446744073709551615", false, 0, 0},
        {"18446744073709551616", false, 0, 0},
        {"+", false, 0, 0},
        {"-", false, 0, 0},
        {"+-5", false, 0, 0},
        {"- 5", false, 0, 0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"\0" "5"sv, false, 0, 0},
        {"\xa0" "5", false, 0, 0},
    };
    for (const scan_case& c : cases) {
        const guard_buffer text(c.text);
        // -99 is no expected value, so a successful scan that never writes value shows up as a
        // mismatch.
        int64_t value = -99;
        const uint8_t* next = zarn::zarn_scan_int(text.bytes(), text.end(), &value);
        // Building from the string_view keeps embedded zero bytes in the trace, such as in "9\0".
        SCOPED_TRACE(std::string(c.text));
        if (c.ok) {
            EXPECT_EQ(next - text.bytes(), static_cast<ptrdiff_t>(c.consumed));
            EXPECT_EQ(value, c.value);
        } else {
            // Failure is signalled only by returning the start; what value holds then is checked
            // by the next test.
            EXPECT_EQ(next, text.bytes());
        }
    }
}

// A failed scan may leave a saturated value behind; callers never read it,
// but it must never be a value inside the accepted range.
TEST(ScanInt, FailureLeavesNoAcceptableValue) {
    // One text just past each end of the range and one far past it, which would overflow a plain
    // 64-bit accumulation.
    for (std::string_view s : {"2147483648", "-2147483648", "99999999999999999999", "-99999999999999999999"}) {
        const guard_buffer text(s);
        int64_t value = 0;
        EXPECT_EQ(zarn::zarn_scan_int(text.bytes(), text.end(), &value), text.bytes());
        // Any leftover value must fall outside the range a success could return.
        EXPECT_TRUE(value > 2147483647 || value < -2147483647) << s;
    }
}

// Unlike zarn_scan_int, the whole field must be one number with optional whitespace around it;
// "15x", "1 2" and a trailing zero byte reject, while "1\r" passes because \r is skipped as
// whitespace.
TEST(ParseIntField, Table) {
    struct field_case {
        std::string_view text;
        bool ok;
        int32_t value;
    };
    const field_case cases[] = {
        {" 15 ", true, 15},      {"15", true, 15},       {"1\r", true, 1},
        {"-2147483647", true, -2147483647},              {"+2147483647", true, 2147483647},
        {"\t-0\t", true, 0},     {"15x", false, 0},      {"15 x", false, 0},
        {"", false, 0},          {"\t", false, 0},       {"+", false, 0},
        {"1 2", false, 0},       {"2147483648", false, 0}, {"-2147483648", false, 0},
        {"15\0"sv, false, 0},    {"1.0", false, 0},      {"- 1", false, 0},
    };
    for (const field_case& c : cases) {
        const guard_buffer text(c.text);
        // The size comes before the pointer here, unlike the begin/end pair zarn_scan_int takes.
        const zarn::zarn_int_field field = zarn::zarn_parse_int_field(text.size(), text.bytes());
        EXPECT_EQ(field.ok, c.ok) << c.text;
        if (c.ok) EXPECT_EQ(field.value, c.value) << c.text;
    }
}

}  // namespace
