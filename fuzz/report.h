// What a fuzzer does when a property fails: it names the property and the
// values, then aborts, which libFuzzer reports as a crash with the input.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zarn_fuzz {

[[noreturn]] inline void fail(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("\nzarn fuzz: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
    std::abort();
}

}  // namespace zarn_fuzz

// A property of one record; `index` tells which element of an array.
#define ZARN_FUZZ_CHECK(condition, index)                                                                   \
    do {                                                                                                    \
        if (!(condition))                                                                                   \
            ::zarn_fuzz::fail("%s:%d: %s does not hold (element %lld)", __FILE__, __LINE__, #condition,     \
                              static_cast<long long>(index));                                               \
    } while (0)
