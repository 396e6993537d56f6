// Portable backend of the block primitives: plain loops over 16 bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "simd/structural_masks.h"
#include "simd/swar.h"

namespace zarn::simd {

struct v16 {
    uint8_t b[16];
};

inline v16 load16(const uint8_t* p) {
    v16 r;
    std::memcpy(r.b, p, 16);
    return r;
}
inline void store16(uint8_t* p, v16 v) { std::memcpy(p, v.b, 16); }
inline v16 splat(uint8_t c) {
    v16 r;
    std::memset(r.b, c, 16);
    return r;
}

#define ZARN_SCALAR_LANEWISE(name, expr)            \
    inline v16 name(v16 a, v16 b) {                 \
        v16 r;                                      \
        for (int i = 0; i < 16; ++i) {              \
            const uint8_t x = a.b[i], y = b.b[i];   \
            r.b[i] = static_cast<uint8_t>(expr);    \
        }                                           \
        return r;                                   \
    }
ZARN_SCALAR_LANEWISE(cmpeq, x == y ? 0xFF : 0)
ZARN_SCALAR_LANEWISE(le_u8, x <= y ? 0xFF : 0)
ZARN_SCALAR_LANEWISE(bor, x | y)
ZARN_SCALAR_LANEWISE(sub8, x - y)
#undef ZARN_SCALAR_LANEWISE

inline uint16_t movemask16(v16 m) {
    unsigned r = 0;
    for (int i = 0; i < 16; ++i) r |= static_cast<unsigned>(m.b[i] >> 7) << i;
    return static_cast<uint16_t>(r);
}
inline uint32_t movemask_pair(v16 lo, v16 hi) {
    return static_cast<uint32_t>(movemask16(lo)) | (static_cast<uint32_t>(movemask16(hi)) << 16);
}
inline bool all_set(v16 m) { return movemask16(m) == 0xFFFF; }

// Table lookup: index 0..15 picks a byte, 16 and above give 0.
inline v16 shuffle(v16 table, v16 index) {
    v16 r;
    for (int i = 0; i < 16; ++i) r.b[i] = index.b[i] < 16 ? table.b[index.b[i]] : 0;
    return r;
}
// Lookup in 32 bytes: index 0..31 picks a byte, 32 and above give 0.
inline v16 shuffle_pair(v16 lo, v16 hi, v16 index) {
    v16 r;
    for (int i = 0; i < 16; ++i) {
        const uint8_t k = index.b[i];
        r.b[i] = k < 16 ? lo.b[k] : (k < 32 ? hi.b[k - 16] : 0);
    }
    return r;
}

// Digit values (0..9 per byte) in groups of four, most significant first,
// combined into four 32-bit lanes: d0*1000 + d1*100 + d2*10 + d3.
inline void reduce_digit_quads(v16 digits, uint32_t out[4]) {
    for (int k = 0; k < 4; ++k) {
        const uint8_t* d = digits.b + 4 * k;
        out[k] = (d[0] * 10u + d[1]) * 100u + (d[2] * 10u + d[3]);
    }
}
// The value of sixteen digits, most significant first.
inline uint64_t sixteen_digits_value(v16 digits) {
    uint64_t value = 0;
    for (const uint8_t digit : digits.b) value = value * 10 + digit;
    return value;
}
// The same four values as floats, written as 16 bytes at `out`.
inline void digit_quads_to_floats(v16 digits, void* out) {
    uint32_t quads[4];
    reduce_digit_quads(digits, quads);
    float values[4];
    for (int k = 0; k < 4; ++k) values[k] = static_cast<float>(quads[k]);
    std::memcpy(out, values, sizeof values);
}
// The first two as floats, the last two as integers, written as 16 bytes at
// `out`.
inline void digit_quads_to_floats_and_ints(v16 digits, void* out) {
    uint32_t quads[4];
    reduce_digit_quads(digits, quads);
    const float point[2] = {static_cast<float>(quads[0]), static_cast<float>(quads[1])};
    std::memcpy(out, point, sizeof point);
    std::memcpy(static_cast<uint8_t*>(out) + sizeof point, quads + 2, 2 * sizeof(uint32_t));
}

// The structural masks on eight-byte words: each class flags the top bit of
// its bytes (simd/swar.h), and one multiply gathers the eight flags into a
// byte.
inline structural_masks classify64(const uint8_t* p) {
    structural_masks m{0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        uint64_t word;
        std::memcpy(&word, p + 8 * i, 8);
        const int at = 8 * i;
        m.line_ends |= flag_bits(equal_flags(word, '\r') | equal_flags(word, '\n')) << at;
        m.commas |= flag_bits(equal_flags(word, ',')) << at;
        m.colons |= flag_bits(equal_flags(word, ':')) << at;
        m.bars |= flag_bits(equal_flags(word, '|')) << at;
        m.not_digits |= flag_bits(non_digit_flags(word)) << at;
    }
    return m;
}

}  // namespace zarn::simd
