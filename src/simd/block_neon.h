// NEON backend of the block primitives (aarch64 Advanced SIMD).
#pragma once

#include <arm_neon.h>
#include <cstdint>

namespace zarn::simd {

using v16 = uint8x16_t;

inline v16 load16(const uint8_t* p) { return vld1q_u8(p); }
inline void store16(uint8_t* p, v16 v) { vst1q_u8(p, v); }
inline v16 splat(uint8_t c) { return vdupq_n_u8(c); }
inline v16 cmpeq(v16 a, v16 b) { return vceqq_u8(a, b); }
inline v16 le_u8(v16 a, v16 b) { return vcleq_u8(a, b); }
inline v16 bor(v16 a, v16 b) { return vorrq_u8(a, b); }
inline v16 sub8(v16 a, v16 b) { return vsubq_u8(a, b); }

// Each lane is AND-ed with its weight 1, 2, 4, ..., 128 and neighbours are
// added until one byte per eight lanes is left.
inline v16 lane_weights() {
    static constexpr uint8_t weights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    return vld1q_u8(weights);
}
inline uint16_t movemask16(v16 m) {
    const v16 w = vandq_u8(m, lane_weights());
    const uint8x8_t s = vpadd_u8(vget_low_u8(w), vget_high_u8(w));
    const uint8x8_t s2 = vpadd_u8(s, s);
    const uint8x8_t s3 = vpadd_u8(s2, s2);
    return vget_lane_u16(vreinterpret_u16_u8(s3), 0);
}
inline uint32_t movemask_pair(v16 lo, v16 hi) {
    const v16 w = lane_weights();
    const v16 a = vpaddq_u8(vandq_u8(lo, w), vandq_u8(hi, w));
    const v16 b = vpaddq_u8(a, a);
    const v16 c = vpaddq_u8(b, b);
    return vgetq_lane_u32(vreinterpretq_u32_u8(c), 0);
}
// Four registers at once: the weighted lanes are added pairwise until each
// byte of the low half holds eight lanes' bits.
inline uint64_t movemask64(v16 a, v16 b, v16 c, v16 d) {
    const v16 w = lane_weights();
    const v16 ab = vpaddq_u8(vandq_u8(a, w), vandq_u8(b, w));
    const v16 cd = vpaddq_u8(vandq_u8(c, w), vandq_u8(d, w));
    const v16 abcd = vpaddq_u8(ab, cd);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(abcd, abcd)), 0);
}
inline bool all_set(v16 m) { return vminvq_u8(m) == 0xFF; }

// tbl gives 0 for every index of 16 (32 for two registers) and above.
inline v16 shuffle(v16 table, v16 index) { return vqtbl1q_u8(table, index); }
inline v16 shuffle_pair(v16 lo, v16 hi, v16 index) {
    const uint8x16x2_t t = {{lo, hi}};
    return vqtbl2q_u8(t, index);
}

inline uint32x4_t digit_quad_values(v16 digits) {
    static constexpr uint8_t ten_one[8] = {10, 1, 10, 1, 10, 1, 10, 1};
    static constexpr uint16_t hundred_one[4] = {100, 1, 100, 1};
    const uint8x8_t w1 = vld1_u8(ten_one);
    const uint16x8_t pairs =
        vpaddq_u16(vmull_u8(vget_low_u8(digits), w1), vmull_u8(vget_high_u8(digits), w1));
    const uint16x4_t w2 = vld1_u16(hundred_one);
    const uint32x4_t quads =
        vpaddq_u32(vmull_u16(vget_low_u16(pairs), w2), vmull_u16(vget_high_u16(pairs), w2));
    return quads;
}
inline void reduce_digit_quads(v16 digits, uint32_t out[4]) { vst1q_u32(out, digit_quad_values(digits)); }
inline void digit_quads_to_floats(v16 digits, void* out) {
    vst1q_f32(static_cast<float*>(out), vcvtq_f32_u32(digit_quad_values(digits)));
}
inline void digit_quads_to_floats_and_ints(v16 digits, void* out) {
    const uint32x4_t quads = digit_quad_values(digits);
    const uint32x4_t floats = vreinterpretq_u32_f32(vcvtq_f32_u32(quads));
    vst1q_u32(static_cast<uint32_t*>(out), vcombine_u32(vget_low_u32(floats), vget_high_u32(quads)));
}

// The value of sixteen digits, most significant first: the quads narrowed
// to 16 bits meet in pairs, q0*10000 + q1, and the two octets are joined in
// a 64-bit word.
inline uint64_t sixteen_digits_value(v16 digits) {
    static constexpr uint16_t ten_thousand_one[4] = {10000, 1, 10000, 1};
    const uint32x4_t parts = vmull_u16(vmovn_u32(digit_quad_values(digits)), vld1_u16(ten_thousand_one));
    const uint32x2_t octets = vpadd_u32(vget_low_u32(parts), vget_high_u32(parts));
    return static_cast<uint64_t>(vget_lane_u32(octets, 0)) * 100000000 + vget_lane_u32(octets, 1);
}

}  // namespace zarn::simd
