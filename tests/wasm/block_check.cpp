// The block primitives of the backend this WebAssembly build compiled in
// (SIMD128, or scalar with ZARN_SIMD_SCALAR), checked against their plain
// definitions on seeded random blocks. Built into a module of its own,
// zarn-block-check.wasm, whose one export returns a bit per primitive that
// gave a wrong result (bit order: `primitive_names` in js/test/block_layer.test.mjs).
// A new primitive gets a check here and a name there.
#include <cstdint>
#include <cstring>

#include "simd/block.h"

namespace {

namespace simd = zarn::simd;

// A 16-byte array aligned for load16 and store16, the plain form every vector result is compared
// in.
struct block {
    alignas(16) uint8_t b[16];
};

// Fixed seed, so each run checks the same sequence of blocks.
uint32_t state = 0x2545F491u;

// One 32-bit xorshift step with shifts 13, 17 and 5; the byte returned is bits 11 to 18 of the new
// state.
uint8_t next_byte() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<uint8_t>(state >> 11);
}

// Random bytes, biased towards the small values, the digits and the lane
// mask bytes that the scanners meet.
block random_block() {
    static constexpr uint8_t interesting[] = {0, 1, 9, 15, 16, 31, 32, 127, 128, 255, '0', '9', ' ', '\t', ','};
    block r;
    for (uint8_t& byte : r.b) {
        const uint8_t pick = next_byte();
        // A pick below 128, about half the time, takes one of the 15 listed values; otherwise a
        // second random byte is used.
        byte = pick < 128 ? interesting[pick % sizeof interesting] : next_byte();
    }
    return r;
}

// Each lane all ones or all zeros at random, the only kind of input all_set is checked on.
block lane_mask() {
    block r;
    for (uint8_t& byte : r.b) byte = (next_byte() & 1) ? 0xFF : 0;
    return r;
}

block stored(simd::v16 v) {
    block r;
    simd::store16(r.b, v);
    return r;
}

bool same(const block& a, const block& b) { return std::memcmp(a.b, b.b, 16) == 0; }

// Applies plain to each pair of lanes; the result is cut to 8 bits, so sub8's x - y wraps as the
// vector does, e.g. 3 - 5 gives 254.
template <typename Plain>
block lanewise(const block& a, const block& b, Plain plain) {
    block r;
    for (int i = 0; i < 16; ++i) r.b[i] = static_cast<uint8_t>(plain(a.b[i], b.b[i]));
    return r;
}

// Bit i is the top bit of lane i, e.g. lanes 0 and 2 holding 0x80 and 0xFF give 0b101.
uint32_t plain_movemask(const block& m) {
    uint32_t r = 0;
    for (int i = 0; i < 16; ++i) r |= static_cast<uint32_t>(m.b[i] >> 7) << i;
    return r;
}

enum primitive : uint32_t {
    cmpeq = 1u << 0,
    le_u8 = 1u << 1,
    bor = 1u << 2,
    sub8 = 1u << 3,
    movemask = 1u << 4,  // movemask16, movemask_pair
    all_set = 1u << 5,  // on lane masks
    shuffle = 1u << 6,
    shuffle_pair = 1u << 7,
    digit_quads = 1u << 8,
    splat_load = 1u << 9,
    sixteen_digits = 1u << 10,
};

uint32_t check_round() {
    uint32_t failed = 0;
    const block a = random_block(), b = random_block(), c = random_block(), m = lane_mask();
    const simd::v16 va = simd::load16(a.b), vb = simd::load16(b.b), vc = simd::load16(c.b);
    // failed only ever gains bits, so one wrong result in any round reports that primitive.
    const auto fail_unless = [&failed](bool ok, primitive which) { failed |= ok ? 0 : which; };

    // A load16 then store16 must give the block back unchanged, and splat must fill every lane
    // with c.b[3].
    fail_unless(same(stored(va), a) && same(stored(simd::splat(c.b[3])), lanewise(a, a, [&](int, int) { return c.b[3]; })),
                splat_load);
    fail_unless(same(stored(simd::cmpeq(va, vb)), lanewise(a, b, [](int x, int y) { return x == y ? 0xFF : 0; })) &&
                    same(stored(simd::cmpeq(va, va)), lanewise(a, a, [](int, int) { return 0xFF; })),
                cmpeq);
    fail_unless(same(stored(simd::le_u8(va, vb)), lanewise(a, b, [](int x, int y) { return x <= y ? 0xFF : 0; })), le_u8);
    fail_unless(same(stored(simd::bor(va, vb)), lanewise(a, b, [](int x, int y) { return x | y; })), bor);
    fail_unless(same(stored(simd::sub8(va, vb)), lanewise(a, b, [](int x, int y) { return x - y; })), sub8);
    // movemask_pair puts the first block's mask in bits 0 to 15 and the second's in bits 16 to 31.
    fail_unless(simd::movemask16(va) == plain_movemask(a) &&
                    simd::movemask_pair(va, vb) == (plain_movemask(a) | plain_movemask(b) << 16),
                movemask);
    const simd::v16 vm = simd::load16(m.b);
    fail_unless(simd::all_set(vm) == (plain_movemask(m) == 0xFFFF) && simd::all_set(simd::splat(0xFF)) &&
                    !simd::all_set(simd::splat(0)),
                all_set);

    block looked_up, looked_up_pair;
    // Plain table lookup: for shuffle an index of 16 or more gives 0; for shuffle_pair 16 to 31
    // read the second table and 32 or more give 0.
    for (int i = 0; i < 16; ++i) {
        const uint8_t k = c.b[i];
        looked_up.b[i] = k < 16 ? a.b[k] : 0;
        looked_up_pair.b[i] = k < 16 ? a.b[k] : (k < 32 ? b.b[k - 16] : 0);
    }
    fail_unless(same(stored(simd::shuffle(va, vc)), looked_up), shuffle);
    fail_unless(same(stored(simd::shuffle_pair(va, vb, vc)), looked_up_pair), shuffle_pair);

    block digits;
    // Digit values 0 to 9 only, the range the digit primitives are defined on.
    for (uint8_t& digit : digits.b) digit = next_byte() % 10;
    uint32_t lanes[4];
    float values[4];
    struct {
        float point[2];
        uint32_t numbers[2];
    } mixed;
    simd::reduce_digit_quads(simd::load16(digits.b), lanes);
    simd::digit_quads_to_floats(simd::load16(digits.b), values);
    simd::digit_quads_to_floats_and_ints(simd::load16(digits.b), &mixed);
    bool quads_ok = true;
    for (int k = 0; k < 4; ++k) {
        const uint8_t* d = digits.b + 4 * k;
        // Each group of four lanes read as a decimal number, e.g. 0, 4, 0, 7 gives 407; at most
        // 9999, exact as a float.
        const uint32_t expected = d[0] * 1000u + d[1] * 100u + d[2] * 10u + d[3];
        // The mixed result holds the first two quads as floats and the last two as integers.
        const bool mixed_ok = k < 2 ? mixed.point[k] == static_cast<float>(expected) : mixed.numbers[k - 2] == expected;
        quads_ok = quads_ok && lanes[k] == expected && values[k] == static_cast<float>(expected) && mixed_ok;
    }
    fail_unless(quads_ok, digit_quads);
    uint64_t joined = 0;
    // All 16 digits as one number, at most 9999999999999999, which fits in 64 bits.
    for (const uint8_t digit : digits.b) joined = joined * 10 + digit;
    fail_unless(simd::sixteen_digits_value(simd::load16(digits.b)) == joined, sixteen_digits);
    return failed;
}

}  // namespace

// Runs the given number of random rounds and ORs their failure bits, so 0 means every primitive
// matched every round; zero rounds also gives 0.
extern "C" __attribute__((export_name("zarn_block_check"))) uint32_t zarn_block_check(uint32_t rounds) {
    uint32_t failed = 0;
    for (uint32_t round = 0; round < rounds; ++round) failed |= check_round();
    return failed;
}
