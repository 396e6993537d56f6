// The decimal scanners on texts that end exactly at an unreadable page.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "scan/decimal_scan.h"
#include "support/guard_buffer.h"

namespace {

using zarn_test::guard_buffer;
using namespace std::literals;

// Infinity and NaN are used as expected values in the tables.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// When ok is false, value and consumed are ignored, and the scanner must return the start pointer
// unchanged.
struct decimal_case {
    std::string_view text;
    bool ok;
    double value;     // when ok; NaN matches any NaN of the same sign
    size_t consumed;  // when ok: offset of the returned position
};

// Values must match bit for bit (so -0 differs from 0); NaNs by sign.
template <typename T>
void expect_same_value(T actual, T expected) {
    // A NaN expected value accepts any NaN of the same sign, whatever its payload.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
        EXPECT_EQ(std::signbit(actual), std::signbit(expected));
    } else {
        // EXPECT_EQ treats -0 and 0 as equal, so the signbit check is what tells a negative zero
        // from a positive one.
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(std::signbit(actual), std::signbit(expected));
    }
}

// Runs every case of a table through one scanner, adapted to the (start, end, double*) shape.
template <typename Scan>
void run_table(const decimal_case* cases, size_t count, Scan scan) {
    for (size_t i = 0; i < count; ++i) {
        const decimal_case& c = cases[i];
        SCOPED_TRACE("text '" + std::string(c.text) + "'");
        // Each case gets its own guard_buffer, so each text ends where this file's header says
        // texts end: at an unreadable page.
        const guard_buffer text(c.text);
        // value starts at 12345.0, so a scanner that reports success without writing its output
        // fails the value check.
        double value = 12345.0;
        const uint8_t* next = scan(text.bytes(), text.end(), &value);
        if (c.ok) {
            EXPECT_EQ(next - text.bytes(), static_cast<ptrdiff_t>(c.consumed));
            expect_same_value(value, c.value);
        } else {
            // A rejection must leave the returned position at the first byte, with nothing
            // consumed.
            EXPECT_EQ(next, text.bytes());
        }
    }
}

// In this table, spaces and tabs are skipped before a number but '\n' and '\r' cause a rejection,
// and trailing blanks are not consumed. An exponent without digits leaves the 'e' behind: "5e"
// consumes 1. "1e400" is rejected as overflow, while "1e-400" underflows to a zero that keeps its
// sign. "9007199254740993" rounds to the even neighbour 9007199254740992.
TEST(ScanDouble, Table) {
    const decimal_case cases[] = {
        {"1.5", true, 1.5, 3},
        {"  1.5", true, 1.5, 5},
        {"\t1.5", true, 1.5, 4},
        {"\n1.5", false, 0, 0},
        {"\r1.5", false, 0, 0},
        {"1.5 ", true, 1.5, 3},
        {"+2", true, 2, 2},
        {"-2", true, -2, 2},
        {"2.", true, 2, 2},
        {".5", true, 0.5, 2},
        {"+.5", true, 0.5, 3},
        {"-.5", true, -0.5, 3},
        {"-0", true, -0.0, 2},
        {"0", true, 0.0, 1},
        {"1e3", true, 1000, 3},
        {"1E+3", true, 1000, 4},
        {"1e-3", true, 0.001, 4},
        {"2.e2", true, 200, 4},
        {"5e", true, 5, 1},
        {"5e+", true, 5, 1},
        {"5ex", true, 5, 1},
        {"1,5", true, 1, 1},
        {"0x10", true, 0, 1},
        {"1.5.3", true, 1.5, 3},
        {"342.857142857143", true, 342.857142857143, 16},
        {"342.85714285714283", true, 342.85714285714283, 18},
        {"239.99998903268866", true, 239.99998903268866, 18},
        {"-0.33333333333333331", true, -0.33333333333333331, 20},
        {"1234567.123456789012", true, 1234567.123456789012, 20},
        {"9.999999999999999999,", true, 9.999999999999999999, 20},
        {"1.2345678901234567890", true, 1.2345678901234567890, 21},
        {"0.1", true, 0.1, 3},
        {"9007199254740993", true, 9007199254740992.0, 16},
        {"123456789012345678", true, 123456789012345678.0, 18},
        {"1234567890123456789012345", true, 1234567890123456789012345.0, 25},
        {"0.000000000000000000000000001", true, 1e-27, 29},
        {"1e400", false, 0, 0},
        {"-1e400", false, 0, 0},
        {"1e-400", true, 0.0, 6},
        {"-1e-400", true, -0.0, 7},
        {"inf", true, inf, 3},
        {"-Infinity", true, -inf, 9},
        {"+INF", true, inf, 4},
        {"infinit", true, inf, 3},
        {"NaN", true, nan, 3},
        {"-nan", true, -nan, 4},
        {"nan(abc)", true, nan, 8},
        {"nan(abc", true, nan, 3},
        {"nan(a-b)", true, nan, 3},
        {"+", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"++2", false, 0, 0},
        {"+-2", false, 0, 0},
        {"-+2", false, 0, 0},
        {"e5", false, 0, 0},
        {"", false, 0, 0},
        {"  ", false, 0, 0},
        {"- 1", false, 0, 0},
        {"in", false, 0, 0},
        {"\0" "1"sv, false, 0, 0},
    };
    // The lambda adapts the scanner to the table runner.
    run_table(cases, std::size(cases), [](const uint8_t* p, const uint8_t* end, double* out) {
        return zarn::zarn_scan_double(p, end, out);
    });
}

// The limit is 2147483647, so anything of greater magnitude fails, including "2147483647.5". Every
// blank is skipped on both sides of the number. For example, "\n\r 12.25 \t," consumes 3 leading
// blanks, 5 characters of number and 2 trailing blanks, giving 10, and stops at the comma.
// Infinities and NaNs fail.
TEST(ScanDoubleLimited, Table) {
    const decimal_case cases[] = {
        {"2147483647", true, 2147483647, 10},
        {"-2147483647", true, -2147483647, 11},
        {"2147483648", false, 0, 0},
        {"2147483647.5", false, 0, 0},
        {"1e10", false, 0, 0},
        {"\n\r 12.25 \t,", true, 12.25, 10},
        {"12\v", true, 12, 3},
        {"+1.", true, 1, 3},
        {"1e-400", true, 0.0, 6},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {"+-1", false, 0, 0},
        {" ", false, 0, 0},
        {"", false, 0, 0},
    };
    run_table(cases, std::size(cases), [](const uint8_t* p, const uint8_t* end, double* out) {
        return zarn::zarn_scan_double_limited(p, end, out, 2147483647.0);
    });
}

// A nan word with either sign gives a positive NaN, so "-nan" expects nan rather than -nan. Only
// the three letters and the blanks around them are taken: "nan(1)" consumes 3. Infinities fail,
// and other numbers obey the same 2147483647 limit.
TEST(ScanDoubleOrNan, Table) {
    const decimal_case cases[] = {
        {"NaN", true, nan, 3},
        {"-nan", true, nan, 4},
        {"+NAN", true, nan, 4},
        {" nan ", true, nan, 5},
        {"nanx", true, nan, 3},
        {"nan(1)", true, nan, 3},
        {"na", false, 0, 0},
        {"+-nan", false, 0, 0},
        {"inf", false, 0, 0},
        {"-infinity", false, 0, 0},
        {"500", true, 500, 3},
        {" -333.5 ,", true, -333.5, 8},
        {"2147483647", true, 2147483647, 10},
        {"2147483648", false, 0, 0},
        {"", false, 0, 0},
    };
    run_table(cases, std::size(cases), [](const uint8_t* p, const uint8_t* end, double* out) {
        return zarn::zarn_scan_double_or_nan(p, end, out);
    });
}

// Expected values are built as float and then widened. This means "0.1" must equal the float
// nearest 0.1, not the double nearest 0.1. Scanning stops at a comma, as in "256,192", which
// consumes 3.
TEST(ScanFloatLimited, Table) {
    const decimal_case cases[] = {
        {"131072", true, 131072, 6},
        {"131073", false, 0, 0},
        {"-131072", true, -131072, 7},
        {"131072.01", false, 0, 0},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {"nan(x)", false, 0, 0},
        {" 12 ,", true, 12, 4},
        {"256,192", true, 256, 3},
        {"+5", true, 5, 2},
        {"-0", true, -0.0, 2},
        {"++5", false, 0, 0},
        {"+-5", false, 0, 0},
        {"-", false, 0, 0},
        {"0.1", true, static_cast<double>(0.1f), 3},
        {"4.2", true, static_cast<double>(4.2f), 3},
        {"1e5", true, 100000, 3},
        {"1e-50", true, 0.0, 5},
        {"12.", true, 12, 3},
        {"12e", true, 12, 2},
        {"", false, 0, 0},
    };
    // The float result is widened into the table's double slot. 54321.0f marks a result the
    // scanner never wrote.
    run_table(cases, std::size(cases), [](const uint8_t* p, const uint8_t* end, double* out) {
        float value = 54321.0f;
        const uint8_t* next = zarn::zarn_scan_float_limited(p, end, &value, 131072.0f);
        *out = value;
        return next;
    });
}

// Integers beyond the 24-bit float mantissa round to nearest, ties to even.
TEST(ScanFloatLimited, RoundsLargeIntegers) {
    // Near 2^24 the floats are 2 apart. 16777217 lies midway between 16777216 and 16777218 and
    // goes to the even mantissa, 16777216. 16777219 lies midway between 16777218 and 16777220 and
    // goes to 16777220. Near 2^31 the spacing is 256, so 2147483904 is itself a float, and because
    // it is greater than the 2147483648 limit it fails.
    const decimal_case cases[] = {
        {"16777217", true, 16777216.0, 8},
        {"16777219", true, 16777220.0, 8},
        {"-16777219 ", true, -16777220.0, 10},
        {"99999999", true, 100000000.0, 8},
        {"100000001", true, 100000000.0, 9},
        {"2147483648", true, 2147483648.0, 10},
        {"2147483904", false, 0, 0},
    };
    run_table(cases, std::size(cases), [](const uint8_t* p, const uint8_t* end, double* out) {
        float value = 54321.0f;
        const uint8_t* next = zarn::zarn_scan_float_limited(p, end, &value, 2147483648.0f);
        *out = value;
        return next;
    });
}

// Single precision is rounded straight from the text: this decimal lies just
// above the midpoint of two floats, but its nearest double is the midpoint
// itself, so a detour through double would round to even (down).
TEST(ScanFloatLimited, NoDoubleRounding) {
    // The whole text must be consumed, so the returned position is text.end().
    const guard_buffer text("1.00000005960464477550");
    float value = 0;
    ASSERT_EQ(zarn::zarn_scan_float_limited(text.bytes(), text.end(), &value, 131072.0f), text.end());
    EXPECT_EQ(value, std::nextafter(1.0f, 2.0f));
}

// Every finite float is below an infinite limit, so the limit alone cannot reject this value. The
// scanner's own overflow detection must do it.
TEST(ScanFloatLimited, OverflowFailsEvenWithoutLimit) {
    float value = 0;
    const guard_buffer huge("1e39");  // beyond the float range: overflow
    EXPECT_EQ(zarn::zarn_scan_float_limited(huge.bytes(), huge.end(), &value, std::numeric_limits<float>::infinity()),
              huge.bytes());
}

}  // namespace
