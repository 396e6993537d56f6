// The fast path for timing point lines of the common shape, such as
// "1250,361.445783132530,4,2,1,60,1,0": the fields are cut out of the comma
// mask of the line window; meter, sample set, sample index and volume are
// gathered from one block and reduced four digits per lane, the time and the
// effects are converted from one word each.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "base/limits.h"
#include "scan/decimal_scan.h"
#include "scan/plain_decimal.h"
#include "sections/timing_points/fast/timing_point_fast.h"
#include "simd/attributes.h"
#include "simd/block.h"
#include "simd/swar.h"

namespace zarn {

namespace {

constexpr size_t shortest_line = 15;
constexpr int commas_per_line = 7;
constexpr int max_time_digits = 8;
constexpr int max_whole_digits = 8;     // of the beat length, before its point
// Beat lengths as editors write them carry up to 17 significant digits
// ("-59.880239520958085"); 19 in all is what the plain-number path of the
// decimal scanner reads without the general conversion.
constexpr int max_fraction_digits = 17;
constexpr int max_beat_digits = 19;

// The value of the last field of a line longer than a word, `count` (1 to 4)
// digits: they are the top bytes of the line's last word, and the bytes below
// them are shifted out. Xor, unlike a subtraction, lets no byte borrow from
// its neighbour.
ZARN_ALWAYS_INLINE int32_t last_field_value(const uint8_t* line, int length, int count) {
    uint64_t word;
    std::memcpy(&word, line + length - 8, sizeof word);
    const unsigned below = 8 * (8 - static_cast<unsigned>(count));
    return static_cast<int32_t>(combine_digit_bytes(((word ^ byte_ones * '0') >> below) << below));
}

// The positions of the seven commas of a line, or false when it has another
// number of them. Removing the lowest six set bits must leave exactly one.
ZARN_ALWAYS_INLINE bool seven_commas(uint64_t commas, int (&at)[commas_per_line]) {
    uint64_t rest[commas_per_line];
    rest[0] = commas;
    for (int i = 1; i < commas_per_line; ++i) rest[i] = rest[i - 1] & (rest[i - 1] - 1);
    const uint64_t last = rest[commas_per_line - 1];
    if (last == 0 || (last & (last - 1)) != 0) return false;
    for (int i = 0; i < commas_per_line; ++i) at[i] = lowest_set_bit(rest[i]);  // the last is not zero
    return true;
}

// Fields three to eight, from the second comma to the line end (before bit
// 63), each 1 to 4 bytes long: in the comma mask from the second comma on,
// with a bit for the line end, no two bits are neighbours and no five bytes
// in a row are without one.
ZARN_ALWAYS_INLINE bool small_field_lengths_fit(uint64_t commas, int second_comma, size_t line_length) {
    const unsigned tail = static_cast<unsigned>(line_length) - static_cast<unsigned>(second_comma);
    const uint64_t bounds = (commas >> second_comma) | (uint64_t{1} << tail);
    const uint64_t inside = ~bounds & ((uint64_t{1} << tail) - 1);
    const uint64_t runs_of_two = inside & (inside >> 1);
    const uint64_t runs_of_five = runs_of_two & (runs_of_two >> 2) & (inside >> 4);
    return (bounds & (bounds >> 1)) == 0 && runs_of_five == 0;
}

struct beat_shape {
    bool negative;
    int digits_start;
    int whole_digits;
    int fraction_digits;  // 0 without a point
};

// Checks the beat length field [start, end) and every byte that is neither
// a digit nor a comma: only a '-' starting the beat length and one '.'
// inside it, with digits on both sides, may stand there. Those two are read
// from the line. A '.' outside the field leaves no whole digit or no
// fraction digit (a negative count) and fails their bounds.
bool shape_beat_length(const uint8_t* line, uint64_t in_line, uint64_t commas, uint64_t not_digits, int start,
                       int end, beat_shape* shape) {
    shape->negative = line[start] == '-';
    shape->digits_start = start + (shape->negative ? 1 : 0);
    const uint64_t point = in_line & not_digits & ~commas & ~(uint64_t{shape->negative} << start);
    if (point == 0) {
        shape->whole_digits = end - shape->digits_start;
        shape->fraction_digits = 0;
        return shape->whole_digits >= 1 && shape->whole_digits <= max_whole_digits;
    }
    const int point_at = std::countr_zero(point);
    if ((point & (point - 1)) != 0 || line[point_at] != '.') return false;
    shape->whole_digits = point_at - shape->digits_start;
    shape->fraction_digits = end - point_at - 1;
    return shape->whole_digits >= 1 && shape->whole_digits <= max_whole_digits && shape->fraction_digits >= 1 &&
           shape->fraction_digits <= max_fraction_digits &&
           shape->whole_digits + shape->fraction_digits <= max_beat_digits;
}

// The beat length, whose shape was checked, by the plain-number rules of the
// decimal scanner: its last sixteen digits joined from the 32-byte block at
// its first digit in one lookup, the digits above them (up to three) from
// the block's first word with the point cut out. Whatever those rules leave
// (a rounding they cannot decide, a magnitude past the scanner's bound,
// more than sixteen digits below eight whole ones) goes to the scanner.
bool beat_length_value(const uint8_t* line, const beat_shape& shape, int start, int end, const uint8_t* text_end,
                       double* out) {
    const uint8_t* digits = line + shape.digits_start;
    const unsigned whole = static_cast<unsigned>(shape.whole_digits);
    const unsigned count = whole + static_cast<unsigned>(shape.fraction_digits);
    if (count <= 16 || whole < 8) {
        const uint64_t mantissa =
            plain_run_mantissa(simd::load32_bounded(digits, text_end), load_word(digits, text_end), count, whole);
        double value;
        if (plain_value(mantissa, static_cast<unsigned>(shape.fraction_digits), shape.negative, &value) &&
            std::fabs(value) <= zarn_real_setting_limit) {
            *out = value;
            return true;
        }
    }
    return zarn_scan_double_or_nan(line + start, line + end, out) == line + end;
}

// Meter to volume are written in one 16-byte store, the uninherited flag
// and its padding in one word.
static_assert(offsetof(zarn_timing_point, sample_set) == offsetof(zarn_timing_point, meter) + 4 &&
              offsetof(zarn_timing_point, sample_index) == offsetof(zarn_timing_point, meter) + 8 &&
              offsetof(zarn_timing_point, volume) == offsetof(zarn_timing_point, meter) + 12 &&
              offsetof(zarn_timing_point, effects) == offsetof(zarn_timing_point, uninherited) + 4);

// Lane byte j of field k: the comma after the field (byte 4k + j picks
// byte k), the comma before it (byte k + 4), and 4 - j.
alignas(16) inline constexpr uint8_t comma_after_lanes[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
alignas(16) inline constexpr uint8_t comma_before_lanes[16] = {4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7};
alignas(16) inline constexpr uint8_t lane_distances[16] = {4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1};

// Meter, sample set, sample index and volume, in this order, as the record
// holds them: gathered from the 32-byte block that starts three bytes
// before the meter and reduced four digits per lane. The six small fields
// span at most 29 bytes, so the block holds them all. Each field goes
// right-aligned into a 32-bit lane: lane byte j takes block byte
// after - 4 + j (`after` the comma after the field), and the bytes at or
// before the comma before the field take 255, which reads zero. The commas
// go into the lanes as one word, a byte each, block-relative.
ZARN_ALWAYS_INLINE void read_four_small_fields(const uint8_t* line, const int (&comma)[commas_per_line],
                                               const uint8_t* text_end, int32_t* out) {
    const int base = comma[1] - 2;
    const simd::v32 block = simd::load32_bounded(line + base, text_end);
    const simd::v16 zero = simd::splat('0');
    const simd::v32 digits{simd::sub8(block.lo, zero), simd::sub8(block.hi, zero)};

    uint64_t after = 0;
    for (int k = 0; k < 4; ++k) after |= static_cast<uint64_t>(comma[k + 2]) << (8 * k);
    const uint64_t before = (after << 8 | static_cast<uint64_t>(comma[1])) & 0xFFFFFFFF;
    alignas(16) const uint64_t positions[2] = {(after | before << 32) - static_cast<uint64_t>(base) * byte_ones, 0};
    const simd::v16 packed = simd::load16(reinterpret_cast<const uint8_t*>(positions));
    const simd::v16 picked = simd::sub8(simd::shuffle(packed, simd::load16(comma_after_lanes)), simd::load16(lane_distances));
    const simd::v16 before_field = simd::le_u8(picked, simd::shuffle(packed, simd::load16(comma_before_lanes)));
    alignas(16) uint32_t values[4];
    simd::reduce_digit_quads(simd::gather32(digits, simd::bor(picked, before_field)), values);
    std::memcpy(out, values, sizeof values);
}

}  // namespace

bool zarn_read_timing_point_fast(const zarn_line_window& window, size_t length, const uint8_t* line,
                                 const uint8_t* text_end, int32_t time_offset, zarn_timing_point* out) {
    // No line of the shape is longer than 60 bytes.
    if (length < shortest_line || length >= zarn_window_size) return false;
    const uint64_t in_line = zarn_low_bits(length);
    const uint64_t commas = window.commas & in_line;
    int comma[commas_per_line];
    if (!seven_commas(commas, comma)) return false;
    const int line_length = static_cast<int>(length);
    const bool time_fits = comma[0] >= 1 && comma[0] <= max_time_digits;
    if (!time_fits || !small_field_lengths_fit(commas, comma[1], length)) return false;
    beat_shape shape;
    if (!shape_beat_length(line, in_line, commas, window.not_digits, comma[0] + 1, comma[1], &shape)) return false;

    read_four_small_fields(line, comma, text_end, &out->meter);
    if (out->sample_set > 3) return false;  // the general rules reject it
    if (!beat_length_value(line, shape, comma[0] + 1, comma[1], text_end, &out->beat_length)) return false;

    // The line is longer than a word, so the time's word lies inside it.
    uint64_t time_word;
    std::memcpy(&time_word, line, sizeof time_word);
    out->time = static_cast<double>(time_offset) + static_cast<double>(digits_value(time_word, static_cast<unsigned>(comma[0])));
    // The uninherited flag and the padding after it, in one word.
    const uint32_t uninherited = line[comma[5] + 1] == '1' ? 1 : 0;
    std::memcpy(&out->uninherited, &uninherited, sizeof uninherited);
    out->effects = last_field_value(line, line_length, line_length - comma[6] - 1);
    return true;
}

}  // namespace zarn

