// The digit run of an integer: accumulated most significant first into an
// unsigned 64-bit magnitude, failing when the next digit would overflow it.
#pragma once

#include <cstdint>

#include "base/limits.h"
#include "base/lines.h"

namespace zarn {

struct digit_run {
    const uint8_t* next;  // first byte after the digits
    uint64_t magnitude;
    bool any;       // at least one digit
    bool overflow;  // the magnitude no longer fits 64 bits
};

// Reads the digits at `p`. On overflow `next` is unspecified.
inline digit_run read_digit_run(const uint8_t* p, const uint8_t* end) {
    constexpr uint64_t last_safe = 1844674407370955161;  // (2^64 - 1) / 10
    const uint8_t* const first = p;
    uint64_t magnitude = 0;
    while (p < end && is_digit(*p)) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (magnitude > last_safe || (magnitude == last_safe && digit > 5)) return {p, magnitude, true, true};
        magnitude = magnitude * 10 + digit;
        ++p;
    }
    return {p, magnitude, p != first, false};
}

}  // namespace zarn
