// The block primitives that the table-driven decoders rely on, checked on
// whichever backend this build compiled in against their plain definitions:
// a 32-byte gather reads zero for every index of 32 and above (the tables
// fill unused bytes with 128 or 255), the digit reduction combines four
// digits per lane, and the structural masks of a 64-byte block mark exactly
// the bytes of their class, also near the end of a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>

#include "simd/block.h"

namespace {

namespace simd = zarn::simd;

TEST(BlockGather, EveryIndexPicksItsByteOrZero) {
    alignas(16) uint8_t block[32];
    for (int i = 0; i < 32; ++i) block[i] = static_cast<uint8_t>(0xA0 + i);
    const simd::v32 loaded = simd::load32(block);
    // Each index value in each lane position, sixteen at a time.
    for (int first = 0; first < 256; ++first) {
        alignas(16) uint8_t index[16];
        for (int lane = 0; lane < 16; ++lane) index[lane] = static_cast<uint8_t>(first + lane * 17);
        alignas(16) uint8_t gathered[16];
        simd::store16(gathered, simd::gather32(loaded, simd::load16(index)));
        for (int lane = 0; lane < 16; ++lane) {
            const uint8_t expected = index[lane] < 32 ? block[index[lane]] : 0;
            ASSERT_EQ(gathered[lane], expected) << "index " << int{index[lane]} << " in lane " << lane;
        }
    }
}

TEST(BlockDigitReduction, FourDigitsPerLane) {
    std::mt19937 random(7);
    for (int round = 0; round < 1000; ++round) {
        alignas(16) uint8_t digits[16];
        for (uint8_t& digit : digits) digit = static_cast<uint8_t>(random() % 10);
        uint32_t lanes[4];
        float values[4];
        struct {
            float point[2];
            uint32_t numbers[2];
        } mixed;
        simd::reduce_digit_quads(simd::load16(digits), lanes);
        simd::digit_quads_to_floats(simd::load16(digits), values);
        simd::digit_quads_to_floats_and_ints(simd::load16(digits), &mixed);
        for (int k = 0; k < 4; ++k) {
            const uint8_t* d = digits + 4 * k;
            const uint32_t expected = d[0] * 1000u + d[1] * 100u + d[2] * 10u + d[3];
            ASSERT_EQ(lanes[k], expected) << "lane " << k;
            ASSERT_EQ(values[k], static_cast<float>(expected)) << "lane " << k;
            if (k < 2) {
                ASSERT_EQ(mixed.point[k], static_cast<float>(expected)) << "lane " << k;
            } else {
                ASSERT_EQ(mixed.numbers[k - 2], expected) << "lane " << k;
            }
        }
    }
}

// Sixteen digits joined into one value; runs of nines reach the largest
// quads and octets, which must not saturate on the way.
TEST(BlockDigitReduction, SixteenDigits) {
    std::mt19937 random(11);
    for (int round = 0; round < 1000; ++round) {
        alignas(16) uint8_t digits[16];
        for (uint8_t& digit : digits) digit = static_cast<uint8_t>(round < 2 ? 9 * round : random() % 10);
        if (round % 5 == 0) digits[random() % 16] = 9;
        uint64_t expected = 0;
        for (const uint8_t digit : digits) expected = expected * 10 + digit;
        ASSERT_EQ(simd::sixteen_digits_value(simd::load16(digits)), expected) << "round " << round;
    }
}

// Bytes drawn mostly from the structural ones and the bytes around them in
// the code table (borrows and carries between neighbours are what a word
// backend could get wrong), sometimes anything.
uint8_t structural_test_byte(std::mt19937& random) {
    static constexpr uint8_t near[] = {'\r', '\n', ',', ':', '|', '0', '9', '/', ';', '+', '-', '{', '}',
                                       0x00, 0x09, 0x0B, 0x0C, 0x0E, 0x2B, 0x2D, 0x3B, 0x7B, 0x7D, 0x80,
                                       0xAC, 0xB0, 0xBA, 0xFF};
    return random() % 4 == 0 ? static_cast<uint8_t>(random()) : near[random() % std::size(near)];
}

uint64_t reference_mask(const uint8_t* bytes, int count, bool (*in_class)(uint8_t)) {
    uint64_t mask = 0;
    for (int i = 0; i < count; ++i) mask |= uint64_t{in_class(bytes[i])} << i;
    return mask;
}

TEST(BlockStructuralMasks, MarkEveryByteOfItsClass) {
    std::mt19937 random(11);
    alignas(16) uint8_t bytes[64];
    for (int round = 0; round < 4000; ++round) {
        for (uint8_t& byte : bytes) byte = structural_test_byte(random);
        // The whole block, and a text that ends inside it: past its end the
        // block reads as zero bytes.
        const int length = round % 2 == 0 ? 64 : static_cast<int>(random() % 64);
        const simd::structural_masks m =
            length == 64 ? simd::classify64(bytes) : simd::classify64_bounded(bytes, bytes + length);
        uint8_t seen[64] = {};
        std::copy(bytes, bytes + length, seen);
        ASSERT_EQ(m.line_ends, reference_mask(seen, 64, [](uint8_t c) { return c == '\r' || c == '\n'; }));
        ASSERT_EQ(m.commas, reference_mask(seen, 64, [](uint8_t c) { return c == ','; }));
        ASSERT_EQ(m.colons, reference_mask(seen, 64, [](uint8_t c) { return c == ':'; }));
        ASSERT_EQ(m.bars, reference_mask(seen, 64, [](uint8_t c) { return c == '|'; }));
        ASSERT_EQ(m.not_digits, reference_mask(seen, 64, [](uint8_t c) { return c < '0' || c > '9'; }));
    }
}

}  // namespace
