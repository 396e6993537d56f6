#include "engine/format_header.h"

#include "base/lines.h"
#include "simd/block.h"

namespace zarn {

namespace {

// "osu file format " is compared as one block; the 'v' after it is tested
// on its own.
alignas(16) constexpr uint8_t header_block[16] = {'o', 's', 'u', ' ', 'f', 'i', 'l', 'e',
                                                   ' ', 'f', 'o', 'r', 'm', 'a', 't', ' '};
constexpr size_t header_length = 17;

// Start of the first "osu file format v" in [line, line + length), or null.
const uint8_t* find_header_text(size_t length, const uint8_t* line) {
    if (length < header_length) return nullptr;
    const simd::v16 expected = simd::load16(header_block);
    const uint8_t* last_start = line + (length - header_length);
    for (const uint8_t* p = line;; ++p) {
        p = zarn_find_byte(p, last_start + 1, 'o');
        if (p > last_start) return nullptr;
        // p + 16 lies inside the line, so the block read stays in it.
        if (simd::all_set(simd::cmpeq(simd::load16(p), expected)) && p[16] == 'v') return p;
    }
}

int32_t saturated(bool negative, uint64_t magnitude) {
    if (negative) return magnitude >= 2147483648u ? INT32_MIN : -static_cast<int32_t>(magnitude);
    return magnitude >= 2147483647u ? INT32_MAX : static_cast<int32_t>(magnitude);
}

}  // namespace

void zarn_read_format_header(size_t length, const uint8_t* line, int32_t* format_version) {
    const uint8_t* header = find_header_text(length, line);
    if (header == nullptr) return;
    const uint8_t* end = line + length;
    const uint8_t* p = header + header_length;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const uint8_t* digits = p;
    uint64_t magnitude = 0;
    for (; p < end && is_digit(*p); ++p) {
        // Beyond the 32-bit range the value saturates; stop growing there.
        if (magnitude <= 2147483648u) magnitude = magnitude * 10 + (*p - '0');
    }
    if (p == digits) return;
    *format_version = saturated(negative, magnitude);
}

}  // namespace zarn
