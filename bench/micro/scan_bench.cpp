// The number scanners on the number mixes of real beatmaps, side by side with
// strtol/strtod and plain fast_float::from_chars on the same texts. Each
// benchmark walks one comma-separated list of numbers and reports numbers
// per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fast_float/fast_float.h>

#include "scan/decimal_scan.h"
#include "scan/int_scan.h"

namespace {

// Each list holds 4096 numbers, and walk reports this many items per iteration.
constexpr int numbers_per_list = 4096;

// A list "n,n,n,...,n" of numbers made by `make`, NUL-terminated for the C
// library functions.
template <typename Make>
std::string make_list(Make make) {
    // A fixed seed with mt19937, whose output sequence the standard fixes, so every run scans the
    // same text.
    std::mt19937 rng(42);
    std::string text;
    for (int i = 0; i < numbers_per_list; ++i) {
        if (i != 0) text += ',';
        // Numbers are joined by single commas, with none after the last.
        text += make(rng);
    }
    return text;
}

std::string format(const char* pattern, double value) {
    char buffer[64];
    // The formatted values stay far below 64 bytes, and snprintf would truncate rather than
    // overflow.
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Hit object coordinates: 0..512 by 0..384, mostly three digits.
const std::string& coordinates() {
    // rng() % 513 spans 0 to 512; 413 of the 513 values have three digits.
    static const std::string text =
        make_list([](std::mt19937& rng) { return std::to_string(rng() % 513); });
    return text;
}
// Times in milliseconds, mostly six digits.
const std::string& times() {
    static const std::string text =
        make_list([](std::mt19937& rng) { return std::to_string(10000 + rng() % 590000); });
    return text;
}
// Beat lengths as an editor writes them: 60000 / bpm with 12 decimals.
const std::string& beat_lengths() {
    static const std::string text = make_list([](std::mt19937& rng) {
        // The bpm runs from 60 to 299. 175 bpm gives 342.857142857143 under %.12f.
        return format("%.12f", 60000.0 / (60 + static_cast<int>(rng() % 240)));
    });
    return text;
}
// Settings and multipliers such as 4.2 or 1.45.
const std::string& small_floats() {
    static const std::string text = make_list([](std::mt19937& rng) {
        // Hundredths from 0.00 to 9.99, printed with one or two decimals.
        return format(rng() % 2 ? "%.1f" : "%.2f", (rng() % 1000) / 100.0);
    });
    return text;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Runs `scan_one(position, end)` over the list, which returns the position
// after the number (the separator is stepped over here).
template <typename ScanOne>
void walk(benchmark::State& state, const std::string& text, ScanOne scan_one) {
    const uint8_t* const first = bytes(text);
    const uint8_t* const end = first + text.size();
    for (auto _ : state) {
        // Each scanner returns the position after its number, and the loop steps over the comma.
        // After the last number, p moves past end and the loop stops.
        for (const uint8_t* p = first; p < end;) {
            p = scan_one(p, end);
            ++p;  // the ','
        }
    }
    // Items are numbers and bytes are the list length, both counted per iteration.
    state.SetItemsProcessed(state.iterations() * numbers_per_list);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// ---------------------------------------------------------------- integers

void scan_int(benchmark::State& state, const std::string& text) {
    walk(state, text, [](const uint8_t* p, const uint8_t* end) {
        int64_t value;
        // The zarn scanners are given end and stay within it; the C functions below ignore it.
        const uint8_t* next = zarn::zarn_scan_int(p, end, &value);
        benchmark::DoNotOptimize(value);
        return next;
    });
}

void c_strtol(benchmark::State& state, const std::string& text) {
    walk(state, text, [](const uint8_t* p, const uint8_t*) {
        char* next;
        // strtol stops at the comma, or at the NUL that terminates the string's data after the
        // last number.
        const long value = std::strtol(reinterpret_cast<const char*>(p), &next, 10);
        benchmark::DoNotOptimize(value);
        return reinterpret_cast<const uint8_t*>(next);
    });
}

// ---------------------------------------------------------------- doubles and floats

void scan_double(benchmark::State& state, const std::string& text) {
    walk(state, text, [](const uint8_t* p, const uint8_t* end) {
        double value;
        const uint8_t* next = zarn::zarn_scan_double(p, end, &value);
        benchmark::DoNotOptimize(value);
        return next;
    });
}

void scan_double_limited(benchmark::State& state, const std::string& text) {
    walk(state, text, [](const uint8_t* p, const uint8_t* end) {
        double value;
        // The fourth argument, 2147483647.0, is the limit handed to the limited scanner.
        const uint8_t* next = zarn::zarn_scan_double_limited(p, end, &value, 2147483647.0);
        benchmark::DoNotOptimize(value);
        return next;
    });
}

void scan_float_limited(benchmark::State& state, const std::string& text) {
    walk(state, text, [](const uint8_t* p, const uint8_t* end) {
        float value;
        // The float variant is given a limit of 131072.0f.
        const uint8_t* next = zarn::zarn_scan_float_limited(p, end, &value, 131072.0f);
        benchmark::DoNotOptimize(value);
        return next;
    });
}

void c_strtod(benchmark::State& state, const std::string& text) {
    walk(state, text, [](const uint8_t* p, const uint8_t*) {
        char* next;
        const double value = std::strtod(reinterpret_cast<const char*>(p), &next);
        benchmark::DoNotOptimize(value);
        return reinterpret_cast<const uint8_t*>(next);
    });
}

template <typename T>
void fast_float_from_chars(benchmark::State& state, const std::string& text) {
    walk(state, text, [](const uint8_t* p, const uint8_t* end) {
        T value;
        // from_chars stops at the comma and returns it in ptr; the error code is not read.
        const auto r = fast_float::from_chars(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end),
                                              value);
        benchmark::DoNotOptimize(value);
        return reinterpret_cast<const uint8_t*>(r.ptr);
    });
}

void from_chars_double(benchmark::State& state, const std::string& text) {
    fast_float_from_chars<double>(state, text);
}
void from_chars_float(benchmark::State& state, const std::string& text) { fast_float_from_chars<float>(state, text); }

// Registers function with the list as its argument, under the name function/mix. Each mix function
// returns one static list, built on its first call.
#define ZARN_SCAN_BENCH(function, mix) \
    BENCHMARK_CAPTURE(function, mix, mix())

// Coordinates: integer scanners against float scanners on the same field.
ZARN_SCAN_BENCH(scan_int, coordinates);
ZARN_SCAN_BENCH(c_strtol, coordinates);
ZARN_SCAN_BENCH(scan_float_limited, coordinates);
ZARN_SCAN_BENCH(from_chars_float, coordinates);

// Times: integer scanners against double scanners.
ZARN_SCAN_BENCH(scan_int, times);
ZARN_SCAN_BENCH(c_strtol, times);
ZARN_SCAN_BENCH(scan_double_limited, times);
ZARN_SCAN_BENCH(from_chars_double, times);

// Long beat lengths, where the digit count dominates the cost.
ZARN_SCAN_BENCH(scan_double, beat_lengths);
ZARN_SCAN_BENCH(scan_double_limited, beat_lengths);
ZARN_SCAN_BENCH(c_strtod, beat_lengths);
ZARN_SCAN_BENCH(from_chars_double, beat_lengths);

// Short decimals, read as doubles and as floats.
ZARN_SCAN_BENCH(scan_double, small_floats);
ZARN_SCAN_BENCH(scan_float_limited, small_floats);
ZARN_SCAN_BENCH(c_strtod, small_floats);
ZARN_SCAN_BENCH(from_chars_double, small_floats);
ZARN_SCAN_BENCH(from_chars_float, small_floats);

}  // namespace

BENCHMARK_MAIN();
