// Slider points of plain digits ("|123:45"), decoded from the 32-byte block
// that begins at their '|': one or two points of 1 to 4 digit coordinates
// through the point table, and single coordinates by arithmetic on the bytes
// when a point as a whole does not qualify. Common digit counts get no
// branch of their own: the counts are data, and a branch on them would often
// be guessed wrong.
#include "sections/hit_objects/fast/points.h"

#include <bit>

#include "sections/hit_objects/fast/line_loads.h"
#include "sections/hit_objects/fast/point_table.h"
#include "simd/block.h"
#include "simd/swar.h"

namespace zarn {

namespace {

constexpr uint64_t bit(int position) { return uint64_t{1} << position; }

// The block at a '|': the digit values and the mask of the bytes that are
// not digits (bit i is byte i). Bytes past the line end count as no digit,
// and bits 32 and up are set, so that a point search that runs off the line
// or the block ends there.
struct point_block {
    simd::v32 digits;  // the bytes minus '0'
    uint64_t not_digit;
    int limit;  // bytes of the block that lie in the line
    // The digit values once more, as bytes to index, and a zero byte after
    // them for an end found past the block.
    alignas(16) uint8_t values[48];
};

point_block load_point_block(const uint8_t* bar, const uint8_t* line_end, const uint8_t* text_end) {
    const simd::range_block block = simd::load32_in_range(bar, line_end, text_end);
    const simd::v16 zero = simd::splat('0');
    point_block b;
    b.digits = {simd::sub8(block.bytes.lo, zero), simd::sub8(block.bytes.hi, zero)};
    b.not_digit = (simd::not_digit_mask32(block.bytes) | ~block.inside) | ~uint64_t{0xFFFFFFFF};
    b.limit = line_end - bar < 32 ? static_cast<int>(line_end - bar) : 32;
    simd::store16(b.values, b.digits.lo);
    simd::store16(b.values + 16, b.digits.hi);
    simd::store16(b.values + 32, simd::splat(0));
    return b;
}

// One point from the '|' at block byte `at`: x and y of 1 to 4 digits, a
// ':' between them and a '|' or ',' after y, all inside the line and the
// block. The digit runs come from the mask; the two separators from the
// block's values.
struct point_layout {
    bool ok;
    int entry;  // in the point table
    int end;    // block byte after y
};

point_layout point_at(const point_block& b, int at) {
    uint64_t rest = b.not_digit & ~((bit(at) << 1) - 1);
    // Bits 32 and up are set, so neither search finds nothing.
    const int colon = lowest_set_bit(rest);
    rest &= rest - 1;
    const int end = lowest_set_bit(rest);
    const unsigned x_digits = static_cast<unsigned>(colon - at - 1);
    const unsigned y_digits = static_cast<unsigned>(end - colon - 1);
    // Every condition is data and is tested without a branch; the
    // separators are read from the block (as values: the byte minus '0').
    const uint8_t after_x = b.values[colon];
    const uint8_t after_y = b.values[end];
    const bool ok = (x_digits - 1 < 4) & (y_digits - 1 < 4) & (end < b.limit) &
                    (after_x == static_cast<uint8_t>(':' - '0')) &
                    ((after_y == static_cast<uint8_t>('|' - '0')) | (after_y == static_cast<uint8_t>(',' - '0')));
    return {ok, ok ? point_entry_index(static_cast<int>(x_digits), static_cast<int>(y_digits)) : 0, end};
}

}  // namespace

zarn_fast_points zarn_decode_points_fast(const uint8_t* bar, const uint8_t* line_end, const uint8_t* text_end,
                                         zarn_curve_point* out) {
    const point_block b = load_point_block(bar, line_end, text_end);
    const point_layout first = point_at(b, 0);
    if (!first.ok) return {0, nullptr};
    simd::v16 gathered = simd::gather32(b.digits, simd::load16(first_point_gathers(first.entry)));
    uint32_t count = 1;
    int end = first.end;
    if (b.values[first.end] == static_cast<uint8_t>('|' - '0')) {
        const point_layout second = point_at(b, first.end);
        if (second.ok) {
            // The second point's entry sits in bytes 8 to 15 and is moved by
            // the offset of its '|'; the filler bytes stay at 128 and above.
            const simd::v16 moved = simd::sub8(simd::load16(second_point_gathers(second.entry)),
                                               simd::splat(static_cast<uint8_t>(-first.end)));
            gathered = simd::bor(gathered, simd::gather32(b.digits, moved));
            count = 2;
            end = second.end;
        }
    }
    simd::digit_quads_to_floats(gathered, out);
    return {count, bar + end};
}

namespace {

template <typename Stops>
zarn_fast_coordinate read_coordinate(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end,
                                     Stops accepted_stop) {
    const uint64_t word = zarn_load_line_word(p, line_end, text_end);
    const unsigned count = leading_digits(word);
    if (count < 1 || count > 4) return {nullptr, 0.0f};
    // Past the line end the word holds zeros, which no stop accepts.
    const uint8_t stop = static_cast<uint8_t>(word >> (8 * count));
    if (!accepted_stop(stop)) return {nullptr, 0.0f};
    return {p + count, static_cast<float>(small_digits_value(word, count))};
}

}  // namespace

zarn_fast_coordinate zarn_read_x_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end) {
    return read_coordinate(p, line_end, text_end, [](uint8_t stop) { return stop == ':'; });
}

zarn_fast_coordinate zarn_read_y_fast(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end) {
    return read_coordinate(p, line_end, text_end, [](uint8_t stop) { return stop == '|' || stop == ':' || stop == ','; });
}

}  // namespace zarn
