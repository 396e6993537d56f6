// WebAssembly backend of the block primitives (the 128-bit SIMD proposal,
// built with -msimd128). Each primitive maps onto one or two instructions;
// a new primitive goes here next to its NEON and x86-64 siblings, and its
// check into tests/wasm/block_check.cpp.
#pragma once

#include <cstdint>
#include <wasm_simd128.h>

namespace zarn::simd {

using v16 = v128_t;

inline v16 load16(const uint8_t* p) { return wasm_v128_load(p); }
inline void store16(uint8_t* p, v16 v) { wasm_v128_store(p, v); }
inline v16 splat(uint8_t c) { return wasm_u8x16_splat(c); }
inline v16 cmpeq(v16 a, v16 b) { return wasm_i8x16_eq(a, b); }
inline v16 le_u8(v16 a, v16 b) { return wasm_u8x16_le(a, b); }
inline v16 bor(v16 a, v16 b) { return wasm_v128_or(a, b); }
inline v16 sub8(v16 a, v16 b) { return wasm_i8x16_sub(a, b); }

inline uint16_t movemask16(v16 m) { return static_cast<uint16_t>(wasm_i8x16_bitmask(m)); }
inline uint32_t movemask_pair(v16 lo, v16 hi) {
    return static_cast<uint32_t>(wasm_i8x16_bitmask(lo)) | (static_cast<uint32_t>(wasm_i8x16_bitmask(hi)) << 16);
}
inline uint64_t movemask64(v16 a, v16 b, v16 c, v16 d) {
    return movemask_pair(a, b) | (static_cast<uint64_t>(movemask_pair(c, d)) << 32);
}
inline bool all_set(v16 m) { return wasm_i8x16_all_true(m); }

// swizzle gives 0 for every index of 16 and above, as the other backends do.
inline v16 shuffle(v16 table, v16 index) { return wasm_i8x16_swizzle(table, index); }
// index - 16 brings 16..31 onto 0..15 and sends 0..15 (wrapping to
// 240..255) and everything from 32 up to 16 and above, which read zero.
inline v16 shuffle_pair(v16 lo, v16 hi, v16 index) {
    const v16 from_hi = wasm_i8x16_swizzle(hi, wasm_i8x16_sub(index, wasm_u8x16_splat(16)));
    return wasm_v128_or(wasm_i8x16_swizzle(lo, index), from_hi);
}

// Widened to 16 bits, neighbouring digits meet in one dot product:
// d0*10 + d1 per 32-bit lane; the pairs, narrowed back to 16 bits (they are
// at most 99), meet in a second one: p0*100 + p1.
inline v16 digit_quad_values(v16 digits) {
    const v16 ten_one = wasm_i16x8_make(10, 1, 10, 1, 10, 1, 10, 1);
    const v16 pairs_lo = wasm_i32x4_dot_i16x8(wasm_u16x8_extend_low_u8x16(digits), ten_one);
    const v16 pairs_hi = wasm_i32x4_dot_i16x8(wasm_u16x8_extend_high_u8x16(digits), ten_one);
    const v16 pairs = wasm_i16x8_narrow_i32x4(pairs_lo, pairs_hi);
    return wasm_i32x4_dot_i16x8(pairs, wasm_i16x8_make(100, 1, 100, 1, 100, 1, 100, 1));
}
inline void reduce_digit_quads(v16 digits, uint32_t out[4]) { wasm_v128_store(out, digit_quad_values(digits)); }
// The quads are at most 9999, so they convert as signed lanes.
inline void digit_quads_to_floats(v16 digits, void* out) {
    wasm_v128_store(out, wasm_f32x4_convert_i32x4(digit_quad_values(digits)));
}
inline void digit_quads_to_floats_and_ints(v16 digits, void* out) {
    const v16 quads = digit_quad_values(digits);
    wasm_v128_store(out, wasm_i32x4_shuffle(wasm_f32x4_convert_i32x4(quads), quads, 0, 1, 6, 7));
}

// The value of sixteen digits, most significant first: the quads (at most
// 9999) narrowed to 16 bits meet in pairs, q0*10000 + q1, and the two
// octets are joined in a 64-bit word.
inline uint64_t sixteen_digits_value(v16 digits) {
    const v16 quads = digit_quad_values(digits);
    const v16 octets = wasm_i32x4_dot_i16x8(wasm_i16x8_narrow_i32x4(quads, quads),
                                            wasm_i16x8_make(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    return static_cast<uint64_t>(wasm_u32x4_extract_lane(octets, 0)) * 100000000 + wasm_u32x4_extract_lane(octets, 1);
}

}  // namespace zarn::simd
