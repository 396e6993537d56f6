// x86-64 backend of the block primitives (SSE2 plus SSSE3's pshufb and
// pmaddubsw).
#pragma once

#include <cstdint>
#include <tmmintrin.h>

namespace zarn::simd {

using v16 = __m128i;

inline v16 load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, v16 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline v16 splat(uint8_t c) { return _mm_set1_epi8(static_cast<char>(c)); }
inline v16 cmpeq(v16 a, v16 b) { return _mm_cmpeq_epi8(a, b); }
inline v16 le_u8(v16 a, v16 b) { return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a); }
inline v16 bor(v16 a, v16 b) { return _mm_or_si128(a, b); }
inline v16 sub8(v16 a, v16 b) { return _mm_sub_epi8(a, b); }

inline uint16_t movemask16(v16 m) { return static_cast<uint16_t>(_mm_movemask_epi8(m)); }
inline uint32_t movemask_pair(v16 lo, v16 hi) {
    return static_cast<uint32_t>(_mm_movemask_epi8(lo)) |
           (static_cast<uint32_t>(_mm_movemask_epi8(hi)) << 16);
}
inline uint64_t movemask64(v16 a, v16 b, v16 c, v16 d) {
    return movemask_pair(a, b) | (static_cast<uint64_t>(movemask_pair(c, d)) << 32);
}
inline bool all_set(v16 m) { return _mm_movemask_epi8(m) == 0xFFFF; }

// pshufb zeroes a lane only when the index has its high bit set; the
// saturating add maps 16..127 onto the high half so that every index of 16
// and above gives 0, as on the other backends.
inline v16 shuffle(v16 table, v16 index) {
    return _mm_shuffle_epi8(table, _mm_adds_epu8(index, _mm_set1_epi8(0x70)));
}
inline v16 shuffle_pair(v16 lo, v16 hi, v16 index) {
    const v16 from_lo = _mm_shuffle_epi8(lo, _mm_adds_epu8(index, _mm_set1_epi8(0x70)));
    // index - 16: 16..31 become 0..15 and, after the saturating add, keep
    // their high bit clear; 0..15 wrap to 240..255 and every index from 32
    // up lands at 16 and above, so both get the high bit and read zero.
    const v16 hi_index = _mm_adds_epu8(_mm_sub_epi8(index, _mm_set1_epi8(16)), _mm_set1_epi8(0x70));
    return _mm_or_si128(from_lo, _mm_shuffle_epi8(hi, hi_index));
}

inline v16 digit_quad_values(v16 digits) {
    const v16 pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));  // d0*10 + d1
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));             // p0*100 + p1
}
inline void reduce_digit_quads(v16 digits, uint32_t out[4]) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digit_quad_values(digits));
}
// The quads are at most 9999, so they convert as signed lanes.
inline void digit_quads_to_floats(v16 digits, void* out) {
    _mm_storeu_ps(static_cast<float*>(out), _mm_cvtepi32_ps(digit_quad_values(digits)));
}
inline void digit_quads_to_floats_and_ints(v16 digits, void* out) {
    const __m128i quads = digit_quad_values(digits);
    const __m128 floats = _mm_cvtepi32_ps(quads);
    _mm_storeu_ps(static_cast<float*>(out), _mm_shuffle_ps(floats, _mm_castsi128_ps(quads), _MM_SHUFFLE(3, 2, 1, 0)));
}

// The value of sixteen digits, most significant first: the quads (at most
// 9999) narrowed to 16 bits meet in pairs, q0*10000 + q1, and the two
// octets are joined in a 64-bit word.
inline uint64_t sixteen_digits_value(v16 digits) {
    const v16 quads = digit_quad_values(digits);
    const v16 octets = _mm_madd_epi16(_mm_packs_epi32(quads, quads), _mm_set1_epi32(0x00012710));
    const uint64_t both = static_cast<uint64_t>(_mm_cvtsi128_si64(octets));
    return (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
}

}  // namespace zarn::simd
