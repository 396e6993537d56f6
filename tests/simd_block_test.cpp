// The block primitives that the table-driven decoders rely on, checked on
// whichever backend this build compiled in against their plain definitions:
// a 32-byte gather reads zero for every index of 32 and above (the tables
// fill unused bytes with 128 or 255), and the digit reduction combines four
// digits per lane.
#include <gtest/gtest.h>

#include <cstdint>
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
        simd::reduce_digit_quads(simd::load16(digits), lanes);
        for (int k = 0; k < 4; ++k) {
            const uint8_t* d = digits + 4 * k;
            ASSERT_EQ(lanes[k], d[0] * 1000u + d[1] * 100u + d[2] * 10u + d[3]) << "lane " << k;
        }
    }
}

}  // namespace
