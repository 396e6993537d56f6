// The scanners against references built directly on fast_float's general
// conversion (and, for integers, on a plain digit-by-digit reading): many
// generated numbers, each placed so that it ends exactly at an unreadable
// page and cut at every length, so the eight-byte and block loads near the
// end of a text are exercised. Results must agree bit for bit, with the same
// end position and the same accept or reject decision.
//
// ZARN_DIFF_COUNT sets the number of generated texts (default 20000).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include <fast_float/fast_float.h>

#include "scan/decimal_scan.h"
#include "scan/int_scan.h"
#include "sections/hit_objects/hit_sample.h"

namespace {

// The count is read with strtoull, so a non-numeric value gives 0 generated texts.
size_t generated_count() {
    const char* count = std::getenv("ZARN_DIFF_COUNT");
    return count != nullptr ? std::strtoull(count, nullptr, 10) : 20000;
}

// One page of text followed by an unreadable page; each text is written so
// that its last byte is the last readable one.
class guarded_slot {
public:
    // Maps two pages and makes the second one inaccessible, so any read past the first page
    // faults. If the mapping fails, the test aborts.
    guarded_slot() {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* base = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) std::abort();
        base_ = static_cast<uint8_t*>(base);
        mprotect(base_ + page_, page_, PROT_NONE);
    }
    guarded_slot(const guarded_slot&) = delete;
    guarded_slot& operator=(const guarded_slot&) = delete;
    ~guarded_slot() { munmap(base_, 2 * page_); }

    // The text must fit in one page. Its last byte lands on the last readable byte. Bytes before
    // the returned start keep whatever earlier texts left there, but they lie behind the scanners,
    // which read forward.
    const uint8_t* place(std::string_view text) {
        uint8_t* start = base_ + page_ - text.size();
        std::memcpy(start, text.data(), text.size());
        return start;
    }
    // Returns the first byte of the unreadable page, which is the end of every placed text.
    const uint8_t* end() const { return base_ + page_; }

private:
    size_t page_ = 0;
    uint8_t* base_ = nullptr;
};

// ---------------------------------------------------------------- references

bool ref_blank(uint8_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Skips spaces and the control characters 0x09 through 0x0D, which are tab, line feed, vertical
// tab, form feed and carriage return.
const uint8_t* ref_skip_blanks(const uint8_t* p, const uint8_t* end) {
    while (p != end && ref_blank(*p)) ++p;
    return p;
}

// consumed is measured from the pointer the scanner was given. value counts only when ok is true.
template <typename T>
struct ref_result {
    bool ok;
    size_t consumed;
    T value;
};

// fast_float on [p, end) after the '+' rule; an infinity from digits is an
// overflow.
template <typename T>
ref_result<T> ref_convert(const uint8_t* p, const uint8_t* end) {
    // fast_float's from_chars accepts no leading '+', so the reference strips a single '+' itself.
    // A second sign right after it is a rejection, as in "+-2".
    if (p == end) return {false, 0, 0};
    const uint8_t* from = p;
    if (*p == '+') {
        ++from;
        if (from == end || *from == '+' || *from == '-') return {false, 0, 0};
    }
    T value{};
    const auto r = fast_float::from_chars(reinterpret_cast<const char*>(from), reinterpret_cast<const char*>(end),
                                          value, fast_float::chars_format::general);
    // fast_float's failure is the reference's rejection.
    if (r.ec != std::errc()) return {false, 0, 0};
    const uint8_t* text = from + (*from == '-' ? 1 : 0);
    // OR-ing 0x20 folds ASCII 'I' and 'N' to lower case. An infinity from text that starts with a
    // digit or '.' is therefore an overflow, while one from an inf word is kept.
    const bool is_word = (*text | 0x20) == 'i' || (*text | 0x20) == 'n';
    if (std::isinf(value) && !is_word) return {false, 0, 0};
    // Because it is measured from p, the count includes a stripped '+'.
    return {true, static_cast<size_t>(reinterpret_cast<const uint8_t*>(r.ptr) - p), value};
}

// Only spaces and tabs are skipped, matching the table where "\n1.5" fails. Blanks after the
// number are left unconsumed.
ref_result<double> ref_scan_double(const uint8_t* p, const uint8_t* end) {
    const uint8_t* start = p;
    while (start != end && (*start == ' ' || *start == '\t')) ++start;
    ref_result<double> r = ref_convert<double>(start, end);
    // On failure consumed stays 0, so the leading blanks are added only to an accepted result.
    if (r.ok) r.consumed += static_cast<size_t>(start - p);
    return r;
}

// Writing the check as !(fabs <= limit) also rejects NaN, because every comparison with NaN is
// false. Infinity fails against a finite limit such as the type's maximum. Blanks on both sides of
// the number are consumed.
template <typename T>
ref_result<T> ref_scan_limited(const uint8_t* p, const uint8_t* end, T limit) {
    const uint8_t* start = ref_skip_blanks(p, end);
    ref_result<T> r = ref_convert<T>(start, end);
    if (!r.ok || !(std::fabs(r.value) <= limit)) return {false, 0, 0};
    const uint8_t* after = ref_skip_blanks(start + r.consumed, end);
    return {true, static_cast<size_t>(after - p), r.value};
}

// Takes one optional sign, then "nan" in any case. The result is a positive quiet NaN whatever the
// sign, consumes trailing blanks, and reads no parenthesised part. Anything else falls back to the
// limited reference at 2147483647.
ref_result<double> ref_scan_double_or_nan(const uint8_t* p, const uint8_t* end) {
    const uint8_t* word = ref_skip_blanks(p, end);
    if (word != end && (*word == '+' || *word == '-')) ++word;
    // The three-byte length check keeps strncasecmp inside the text.
    if (end - word >= 3 && strncasecmp(reinterpret_cast<const char*>(word), "nan", 3) == 0) {
        const uint8_t* after = ref_skip_blanks(word + 3, end);
        return {true, static_cast<size_t>(after - p), std::numeric_limits<double>::quiet_NaN()};
    }
    return ref_scan_limited<double>(p, end, 2147483647.0);
}

// Optional sign and digits; the magnitude from its significant digits, so
// that leading zeros never count towards a length limit.
struct ref_integer {
    bool ok;
    const uint8_t* next;
    int64_t value;
};

// Leading zeros are dropped but one digit is always kept, so "000" reads as 0 and "+0000012" as
// 12. More than 10 significant digits fail before accumulation, which keeps the uint64 sum from
// overflowing. The magnitude limit of 2147483647 also rejects "-2147483648".
ref_integer ref_read_integer(const uint8_t* p, const uint8_t* end) {
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const uint8_t* digits = p;
    while (p != end && *p >= '0' && *p <= '9') ++p;
    if (p == digits) return {false, p, 0};
    while (digits + 1 < p && *digits == '0') ++digits;
    if (p - digits > 10) return {false, p, 0};
    uint64_t magnitude = 0;
    for (const uint8_t* d = digits; d != p; ++d) magnitude = magnitude * 10 + (*d - '0');
    if (magnitude > 2147483647) return {false, p, 0};
    const int64_t value = static_cast<int64_t>(magnitude);
    return {true, p, negative ? -value : value};
}

// Blanks before and after the integer are skipped, and the trailing ones count as consumed.
ref_result<int64_t> ref_scan_int(const uint8_t* p, const uint8_t* end) {
    const ref_integer n = ref_read_integer(ref_skip_blanks(p, end), end);
    if (!n.ok) return {false, 0, 0};
    return {true, static_cast<size_t>(ref_skip_blanks(n.next, end) - p), n.value};
}

// An empty field is valid. Otherwise, integers with optional blanks are separated by ':'. The list
// succeeds as soon as the wanted number of colons has been read, without examining the rest of the
// text, or at the end of the text once at least one colon was seen. In the short form, "1:2"
// passes, "1:2:3" passes after its second colon, and "5" and "1:" both fail.
bool ref_colon_list(const uint8_t* p, const uint8_t* end, bool short_form) {
    if (p == end) return true;
    const int wanted = short_form ? 2 : 4;
    for (int colons = 0;;) {
        const ref_integer n = ref_read_integer(ref_skip_blanks(p, end), end);
        if (!n.ok) return false;
        p = ref_skip_blanks(n.next, end);
        if (p == end) return colons >= 1;
        if (*p++ != ':') return false;
        if (++colons == wanted) return true;
    }
}

// ---------------------------------------------------------------- generators

class text_maker {
public:
    // A fixed seed makes each test's generated texts the same on every run.
    explicit text_maker(uint32_t seed) : rng_(seed) {}

    // Leading blanks include '\n', '\r' and '\f', which zarn_scan_double rejects but the other
    // scanners skip. The probabilities below are per draw and apply in sequence, so they are only
    // roughly the share of texts.
    std::string decimal() {
        std::string s;
        if (chance(15)) s += pick({" ", "\t", "  ", "\n", "\r", "\v \t", "\f"});
        if (chance(8)) return s + pick(special_words) + trailer();
        if (chance(12)) return s + pick(boundary_numbers) + trailer();
        const int sign = below(10);
        if (sign == 0) s += '-';
        if (sign == 1) s += '+';
        // Only about 2% of texts get a doubled sign: one draw in 10 times a 20% chance.
        if (sign == 2 && chance(20)) s += pick({"++", "+-", "-+", "--"});
        const int zeros = chance(10) ? below(6) : 0;
        s.append(zeros, '0');
        // Without leading zeros, 8% of numbers skip their integer digits, so the text starts at
        // '.'. Combined with an empty fraction, this can leave a lone "." or a sign and ".".
        if (zeros != 0 || !chance(8)) s += digits(digit_count());  // sometimes '.' comes first
        if (chance(45)) {
            s += '.';
            s += digits(chance(10) ? 0 : digit_count());
        }
        if (chance(10)) {
            s += pick({"e", "E"});
            if (chance(50)) s += pick({"+", "-"});
            // The exponent gets 0 to 3 digits, so bare "e" and "e+" tails occur.
            s += digits(below(4));
        }
        return s + trailer();
    }

    // Integers may have up to 11 leading zeros, which exercises the significant-digit rule of the
    // integer length limit.
    std::string integer() {
        std::string s;
        if (chance(20)) s += pick({" ", "\t", "  ", "\r\n", "\v"});
        if (chance(10)) return s + pick(boundary_numbers) + trailer();
        const int sign = below(10);
        if (sign == 0) s += '-';
        if (sign == 1) s += '+';
        if (chance(10)) s.append(below(12), '0');
        s += digits(digit_count());
        return s + trailer();
    }

    // Builds 1 to 5 numbers joined mostly by ':'. About 5% of separators are "::", "," or "x"
    // instead. The list may end with a trailing colon or a tail such as a file name or
    // ",rest,of,line".
    std::string colon_list() {
        std::string s;
        const int numbers = 1 + below(5);
        for (int i = 0; i < numbers; ++i) {
            if (i != 0) s += chance(5) ? pick({"::", ",", "x"}) : ":";
            if (chance(10)) s += ' ';
            // Most numbers are a single digit, and some run to 11 digits, which crosses the
            // 10-digit limit.
            s += chance(5) ? integer() : digits(chance(70) ? 1 : 1 + below(11));
        }
        if (chance(40)) s += ':';
        if (chance(20)) s += pick({"hit.wav", "", ",", ",1:2", ",rest,of,line"});
        return s;
    }

    std::string digits(int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>('0' + below(10));
        return s;
    }

    // Returns a value in [0, n), so n must be positive.
    int below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    // Mostly short numbers, sometimes up to 25 digits.
    int digit_count() { return chance(70) ? 1 + below(6) : 1 + below(25); }

    // The trailer is empty 40% of the time. Otherwise it is text that must stop a scan or test
    // where it stops, such as a comma, a second '.', an exponent without digits, a non-ASCII byte
    // or a parenthesised part.
    std::string trailer() {
        if (chance(40)) return "";
        return pick({",", " ,", ":", "|", ".", "e", "E5", "x", "\r\n", " \t", "5", "0,1", "\x80", "(x)"});
    }

    template <size_t N>
    const char* pick(const char* const (&options)[N]) {
        return options[below(N)];
    }
    // Picks uniformly from a braced list given at the call.
    const char* pick(std::initializer_list<const char*> options) { return options.begin()[below(options.size())]; }

    // Covers inf and nan words, with and without signs, whole and cut short, and with
    // parenthesised parts that are closed, unclosed or contain other characters.
    static constexpr const char* special_words[] = {"inf",  "-inf",     "INFINITY", "Infinity", "infin",  "nan",
                                                    "-NaN", "nan(abc)", "nan(a_1)", "nan(",     "nan(a b)", "in",
                                                    "n",    "+nan",     "+-nan",    "-nanx"};
    // Covers numbers around 2^53, the int32 and uint64 limits, the float limits, the double
    // limits, and 131072 and 2^24, as well as long fractions and numbers that start or end with
    // '.'.
    static constexpr const char* boundary_numbers[] = {
        "9007199254740992",     "9007199254740993",     "9007199254740994",     "9007199254740995",
        "900719925474099.3",    "90071992547409.93",    "0.9007199254740993",   "123456789012345678",
        "999999999999999999",   "1000000000000000000",  "1234567890123456789",  "12345678901234567.5",
        "0.000000000000000001", "0.0000000000000000001", "2147483647",          "2147483648",
        "-2147483647",          "-2147483648",          "4294967296",           "18446744073709551615",
        "18446744073709551616", "131072",               "131073",               "131072.000001",
        "16777216",             "16777217",             "16777216.5",           "1677721.65",
        "0.1",                  "4.2",                  "342.857142857143",     "1e308",
        "1.7976931348623157e308", "1.8e308",            "4.9e-324",             "2e-324",
        "3.4028235e38",         "3.5e38",               "1.4e-45",              "7e-46",
        "00000000000000000000000001", "99999999",        "100000000",            "12345678.9",
        ".0000000000000001",    "-.0000000000000009",   ".1234567890123456",    ".123456789012345",
        "1234567.123456789",    "1234567.",             "0.000000000000001",    ".5",
    };

    std::mt19937 rng_;
};

// ---------------------------------------------------------------- comparison

template <typename T>
bool same_bits(T a, T b) {
    // Comparing bytes separates -0 from 0, which == would treat as equal.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
void expect_agrees(const char* scanner, std::string_view text, const uint8_t* start, const uint8_t* next, T value,
                   const ref_result<T>& expected) {
    // A scanner signals rejection by returning its start, so any movement means it accepted.
    const bool ok = next != start;
    if (ok != expected.ok) {
        ADD_FAILURE() << scanner << " on '" << text << "': " << (ok ? "accepted" : "rejected")
                      << ", the reference " << (expected.ok ? "accepts" : "rejects");
        return;
    }
    // Position and value are only meaningful when both the scanner and the reference accepted.
    if (!ok) return;
    EXPECT_EQ(static_cast<size_t>(next - start), expected.consumed) << scanner << " on '" << text << "'";
    // The NaN branch applies only to floating types. The int64_t results go straight to the byte
    // comparison.
    if constexpr (std::is_floating_point_v<T>) {
        // A NaN matches by kind and sign; everything else bit for bit.
        if (std::isnan(expected.value)) {
            EXPECT_TRUE(std::isnan(value) && std::signbit(value) == std::signbit(expected.value))
                << scanner << " on '" << text << "'";
            return;
        }
    }
    EXPECT_TRUE(same_bits(value, expected.value))
        << scanner << " on '" << text << "': " << value << " instead of " << expected.value;
}

// Runs a scanner and compares it with its reference. The scanner runs before
// its output is read (arguments of one call have no fixed order).
template <typename T, typename Scan>
void compare(const char* scanner, std::string_view text, const uint8_t* p, Scan scan, const ref_result<T>& expected) {
    // value starts zeroed so an unwritten output shows up as a mismatch rather than as
    // indeterminate bytes.
    T value{};
    const uint8_t* next = scan(&value);
    expect_agrees(scanner, text, p, next, value, expected);
}

// Runs each decimal scanner beside its reference on one placed text. The limited scanners run at
// 2147483647 and at their type's maximum. The float scanner runs at 131072 and at float's maximum.
void check_decimal_scanners(guarded_slot& slot, std::string_view text) {
    const uint8_t* p = slot.place(text);
    const uint8_t* end = slot.end();
    constexpr double double_max = std::numeric_limits<double>::max();
    constexpr float float_max = std::numeric_limits<float>::max();
    compare<double>("zarn_scan_double", text, p, [&](double* out) { return zarn::zarn_scan_double(p, end, out); },
                    ref_scan_double(p, end));
    compare<double>(
        "zarn_scan_double_limited", text, p,
        [&](double* out) { return zarn::zarn_scan_double_limited(p, end, out, 2147483647.0); },
        ref_scan_limited<double>(p, end, 2147483647.0));
    compare<double>(
        "zarn_scan_double_limited(max)", text, p,
        [&](double* out) { return zarn::zarn_scan_double_limited(p, end, out, double_max); },
        ref_scan_limited<double>(p, end, double_max));
    compare<double>(
        "zarn_scan_double_or_nan", text, p, [&](double* out) { return zarn::zarn_scan_double_or_nan(p, end, out); },
        ref_scan_double_or_nan(p, end));
    compare<float>(
        "zarn_scan_float_limited", text, p,
        [&](float* out) { return zarn::zarn_scan_float_limited(p, end, out, 131072.0f); },
        ref_scan_limited<float>(p, end, 131072.0f));
    compare<float>(
        "zarn_scan_float_limited(max)", text, p,
        [&](float* out) { return zarn::zarn_scan_float_limited(p, end, out, float_max); },
        ref_scan_limited<float>(p, end, float_max));
}

void check_integer_scanners(guarded_slot& slot, std::string_view text) {
    const uint8_t* p = slot.place(text);
    const uint8_t* end = slot.end();
    compare<int64_t>(
        "zarn_scan_int", text, p, [&](int64_t* out) { return zarn::zarn_scan_int(p, end, out); },
        ref_scan_int(p, end));
    // zarn_parse_int_field is given the text's length. It must accept exactly when one integer
    // with surrounding blanks fills the whole text, and its value is compared only when both sides
    // accept.
    const zarn::zarn_int_field field = zarn::zarn_parse_int_field(text.size(), p);
    const ref_result<int64_t> whole = ref_scan_int(p, end);
    const bool whole_ok = whole.ok && whole.consumed == text.size();
    EXPECT_EQ(field.ok, whole_ok) << "zarn_parse_int_field on '" << text << "'";
    if (field.ok && whole_ok) EXPECT_EQ(field.value, whole.value) << "zarn_parse_int_field on '" << text << "'";
}

void check_colon_scanners(guarded_slot& slot, std::string_view text) {
    const uint8_t* p = slot.place(text);
    const uint8_t* end = slot.end();
    // The field ends at the first comma, or at the end of the text when there is none.
    const uint8_t* comma = static_cast<const uint8_t*>(std::memchr(p, ',', text.size()));
    const uint8_t* field_end = comma != nullptr ? comma : end;
    for (const bool short_form : {true, false}) {
        const bool expected_list = ref_colon_list(p, end, short_form);
        // zarn_check_colon_ints sees the whole text, commas included, and is compared with the
        // reference run to the end of the text.
        EXPECT_EQ(zarn::zarn_check_colon_ints(text.size(), p, short_form), expected_list)
            << "zarn_check_colon_ints on '" << text << "' short " << short_form;
        const bool expected_field = ref_colon_list(p, field_end, short_form);
        // zarn_take_colon_ints_field must stop at the comma. On success it returns the span [p,
        // field_end). On failure it returns a null, zero-length span.
        const zarn::zarn_colon_field field = zarn::zarn_take_colon_ints_field(p, end, short_form);
        EXPECT_EQ(field.ok, expected_field) << "zarn_take_colon_ints_field on '" << text << "'";
        EXPECT_EQ(field.text.length, expected_field ? static_cast<uint64_t>(field_end - p) : 0) << text;
        EXPECT_EQ(field.text.data, expected_field ? p : nullptr) << text;
    }
}

// Each text is checked whole and cut at every length, so that the bounded
// loads meet the end of the text at every offset of a number.
template <typename Check>
void check_every_cut(guarded_slot& slot, const std::string& text, Check check) {
    // Lengths run from 0 through the full size, so the empty text is checked too.
    for (size_t length = 0; length <= text.size(); ++length) check(slot, std::string_view(text).substr(0, length));
}

// The limited scanner on a field that ends at every cut of a text which
// itself runs on to the unreadable page: bytes past the field may be loaded
// but must not count.
void check_limited_in_text(guarded_slot& slot, std::string_view text) {
    // The whole text is placed once. Each cut gives a field end inside it, while slot.end() stays
    // the real end of the text, so the scanner may read past the field into real bytes.
    const uint8_t* p = slot.place(text);
    for (size_t length = 0; length <= text.size(); ++length) {
        const uint8_t* field_end = p + length;
        compare<double>(
            "zarn_scan_double_limited_in_text", text.substr(0, length), p,
            [&](double* out) {
                return zarn::zarn_scan_double_limited_in_text(p, field_end, slot.end(), out, 131072.0);
            },
            ref_scan_limited<double>(p, field_end, 131072.0));
    }
}

// Besides every cut of each number, a second text puts the number before a hit-object-like tail
// and repeats it at the end. This lets the field-bounded scanner meet fields followed by more
// text.
TEST(ScanDifferential, DecimalScanners) {
    guarded_slot slot;
    text_maker maker(20261216);
    const size_t count = generated_count();
    for (size_t i = 0; i < count && !HasFailure(); ++i) {
        const std::string text = maker.decimal();
        check_every_cut(slot, text, check_decimal_scanners);
        // The appended tail mixes commas, colons and '|', so field ends fall on those characters
        // as well as inside the number.
        check_limited_in_text(slot, text + ",0,0:0|0:0,0:0:0:0:" + text);
    }
}

// Plain decimals of 7 to 20 digits with the '.' after each of the first
// nine: the word and block paths of the plain reader meet every split of
// the digits, ending at the text end, before a comma, or at a line end
// with more text behind it.
TEST(ScanDifferential, PlainDecimalShapes) {
    // Every fourth round starts the digits with '9', and every third round adds a '-'. For
    // example, 7 digits with the '.' after three give "123.4567", and dot 0 gives ".1234567".
    guarded_slot slot;
    text_maker maker(17);
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        for (const int digit_count : {7, 8, 9, 12, 15, 16, 17, 18, 19, 20}) {
            // The first digit is drawn separately so rounds that are multiples of 4 can force it
            // to '9'.
            const std::string digits = (round % 4 == 0 ? "9" : maker.digits(1)) + maker.digits(digit_count - 1);
            for (int dot = 0; dot <= 8 && dot <= digit_count; ++dot) {
                const std::string number =
                    (round % 3 == 0 ? "-" : "") + digits.substr(0, static_cast<size_t>(dot)) + "." +
                    digits.substr(static_cast<size_t>(dot));
                // Each trailer ends the number differently: at the text end, at a comma, at an
                // exponent, or at a line end followed by a long line.
                for (const char* trailer : {"", ",", "e5", "\r\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"}) {
                    check_every_cut(slot, number + trailer, check_decimal_scanners);
                    check_limited_in_text(slot, number + trailer);
                }
            }
        }
    }
}

// Every cut of each generated integer runs through both integer checks.
TEST(ScanDifferential, IntegerScanners) {
    guarded_slot slot;
    text_maker maker(7);
    const size_t count = generated_count();
    for (size_t i = 0; i < count && !HasFailure(); ++i) check_every_cut(slot, maker.integer(), check_integer_scanners);
}

// Every cut of each generated list runs through both colon checks, in short and long form.
TEST(ScanDifferential, ColonLists) {
    guarded_slot slot;
    text_maker maker(99);
    const size_t count = generated_count();
    for (size_t i = 0; i < count && !HasFailure(); ++i) check_every_cut(slot, maker.colon_list(), check_colon_scanners);
}

// Long blank runs reach the block path of the blank skip from every
// alignment, with the number at every offset before the end.
TEST(ScanDifferential, LongBlankRuns) {
    // Builds runs of 0 to 69 blanks drawn from six blank characters, then a number, then up to 39
    // spaces and an optional comma. Each text is then padded with 0 to 15 more spaces, which
    // shifts where every byte sits relative to the page end.
    guarded_slot slot;
    const std::string blanks = " \t\r\n\v\f";
    text_maker maker(3);
    for (size_t run = 0; run < 70 && !HasFailure(); ++run) {
        std::string text;
        for (size_t i = 0; i < run; ++i) text += blanks[maker.below(6)];
        text += maker.chance(50) ? "12.5" : "-7";
        text += std::string(static_cast<size_t>(maker.below(40)), ' ');
        text += maker.chance(50) ? "," : "";
        for (size_t shift = 0; shift < 16; ++shift) {
            const std::string shifted = text + std::string(shift, ' ');
            // These texts are checked whole, not cut.
            check_decimal_scanners(slot, shifted);
            check_integer_scanners(slot, shifted);
        }
    }
}

}  // namespace
