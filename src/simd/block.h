// The block primitives that every scanning loop speaks to. One backend is
// chosen at compile time: NEON on aarch64, SSSE3 on x86-64, SIMD128 on
// WebAssembly built with -msimd128, portable scalar code elsewhere or when
// ZARN_SIMD_SCALAR is defined. All backends give the
// same results bit for bit; section code never touches intrinsics.
//
// A v16 holds 16 bytes. Lane masks are vectors whose bytes are 0xFF or 0x00;
// movemask turns them into one bit per byte (bit i = byte i).
//
// load16/load32 read exactly 16/32 bytes: callers guarantee that many bytes
// are readable. Near the end of a text use load32_bounded, which copies what
// is left into a zero-filled buffer and never reads past `end`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/structural_masks.h"

#if !defined(ZARN_SIMD_SCALAR) && defined(__aarch64__) && defined(__ARM_NEON)
#define ZARN_SIMD_NEON 1
#include "block_neon.h"
#elif !defined(ZARN_SIMD_SCALAR) && defined(__x86_64__) && defined(__SSSE3__)
#define ZARN_SIMD_X86 1
#include "block_x86.h"
#elif !defined(ZARN_SIMD_SCALAR) && defined(__wasm__) && defined(__wasm_simd128__)
#define ZARN_SIMD_WASM 1
#include "block_wasm.h"
#else
#ifndef ZARN_SIMD_SCALAR
#define ZARN_SIMD_SCALAR 1
#endif
#include "block_scalar.h"
#endif

namespace zarn::simd {

struct v32 {
    v16 lo;
    v16 hi;
};

inline v32 load32(const uint8_t* p) { return {load16(p), load16(p + 16)}; }

// Reads min(32, end - p) bytes; the rest of the block is zero.
inline v32 load32_bounded(const uint8_t* p, const uint8_t* end) {
    if (end - p >= 32) return load32(p);
    alignas(16) uint8_t buffer[32] = {};
    if (end > p) std::memcpy(buffer, p, static_cast<size_t>(end - p));
    return load32(buffer);
}

// The 32 bytes at `p` of a range that ends at `end`, in a text that may be
// loaded up to `readable_end` (at or after `end`), and the mask of the bytes
// before `end` (bit i is byte i). Where the text ends within the block, only
// the range is copied and the rest reads as zero.
struct range_block {
    v32 bytes;
    uint32_t inside;
};
inline range_block load32_in_range(const uint8_t* p, const uint8_t* end, const uint8_t* readable_end) {
    const ptrdiff_t in_range = end - p;
    // Without a branch: whether the range ends within the block is data.
    const uint32_t inside = static_cast<uint32_t>((uint64_t{1} << std::min<ptrdiff_t>(in_range, 32)) - 1);
    if (readable_end - p >= 32) return {load32(p), inside};
    return {load32_bounded(p, end), inside};
}

inline uint32_t eq_mask32(v32 b, uint8_t c) {
    const v16 s = splat(c);
    return movemask_pair(cmpeq(b.lo, s), cmpeq(b.hi, s));
}

// Lanes holding c1 or c2.
inline v16 eq_either(v16 b, uint8_t c1, uint8_t c2) {
    return bor(cmpeq(b, splat(c1)), cmpeq(b, splat(c2)));
}

inline uint32_t eq_either_mask32(v32 b, uint8_t c1, uint8_t c2) {
    return movemask_pair(eq_either(b.lo, c1, c2), eq_either(b.hi, c1, c2));
}

// Lanes that are '0'..'9'.
inline v16 digit_lanes(v16 b) { return le_u8(sub8(b, splat('0')), splat(9)); }

inline uint32_t not_digit_mask32(v32 b) {
    return ~movemask_pair(digit_lanes(b.lo), digit_lanes(b.hi));
}

// Lanes that are blanks: space or 0x09..0x0D.
inline v16 blank_lanes(v16 b) {
    return bor(cmpeq(b, splat(' ')), le_u8(sub8(b, splat(0x09)), splat(0x0D - 0x09)));
}

// Lanes that are a space or a tab.
inline v16 space_tab_lanes(v16 b) { return eq_either(b, ' ', '\t'); }

// Gathers bytes of the 32-byte block `b` by `index`: an index 0..31 picks
// that byte, 128 and 255 give 0.
inline v16 gather32(v32 b, v16 index) { return shuffle_pair(b.lo, b.hi, index); }

#if !defined(ZARN_SIMD_SCALAR)
// The structural masks of the 64 bytes at `p` (all readable): four
// registers, each class reduced to one word. The scalar backend has its own,
// on eight-byte words.
inline structural_masks classify64(const uint8_t* p) {
    const v16 b0 = load16(p), b1 = load16(p + 16), b2 = load16(p + 32), b3 = load16(p + 48);
    const auto mask = [&](auto lanes) { return movemask64(lanes(b0), lanes(b1), lanes(b2), lanes(b3)); };
    structural_masks m;
    m.line_ends = mask([](v16 b) { return eq_either(b, '\r', '\n'); });
    m.commas = mask([](v16 b) { return cmpeq(b, splat(',')); });
    m.colons = mask([](v16 b) { return cmpeq(b, splat(':')); });
    m.bars = mask([](v16 b) { return cmpeq(b, splat('|')); });
    m.not_digits = ~mask([](v16 b) { return digit_lanes(b); });
    return m;
}
#endif

// The structural masks of min(64, end - p) bytes at `p`; the rest of the
// block reads as zero bytes (no separator, no digit). Never reads at or
// past `end`.
inline structural_masks classify64_bounded(const uint8_t* p, const uint8_t* end) {
    if (end - p >= 64) return classify64(p);
    alignas(16) uint8_t buffer[64] = {};
    if (end > p) std::memcpy(buffer, p, static_cast<size_t>(end - p));
    return classify64(buffer);
}

}  // namespace zarn::simd
