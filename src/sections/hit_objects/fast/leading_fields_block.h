// The five leading fields of a hit object line such as "256,192,1000,5,0",
// decoded from the 32-byte block that begins at the line: the not-digit and
// comma masks give the layout, the layout selects a gather entry, and the
// gathered digits are reduced to numbers four at a time. Inline, as a step of
// the line walk of the [HitObjects] section; only the shipped build calls it.
#pragma once

#include <bit>
#include <cstdint>

#include "base/limits.h"
#include "sections/hit_objects/fast/leading_field_hash.h"
#include "sections/hit_objects/fast/text_fields.h"
#include "sections/hit_objects/line.h"
#include "sections/hit_objects/record.h"
#include "simd/block.h"
#include "simd/swar.h"

namespace zarn {

namespace leading_fields_detail {

// The layout a line's masks describe.
struct layout {
    int index;
    int hit_sound_end;  // block byte after the hit sound
};
inline constexpr layout no_layout{-1, 0};

// The fifth non-digit ends the hit sound (sentinel bits above the block keep
// it defined; a sentinel position finds no layout). The not-digit mask up to
// there is the layout's key, and every non-digit before it must be a comma.
// No layout gets a branch of its own: the digit counts are data, and a branch
// on them would often be guessed wrong.
inline layout layout_of(uint32_t not_digit, uint32_t commas) {
    uint64_t rest = not_digit | (uint64_t{0x1F} << 32);
    for (int i = 0; i < 4; ++i) rest &= rest - 1;
    const int hit_sound_end = lowest_set_bit(rest);  // bits 32 to 36 are set
    const uint64_t through_end = (uint64_t{2} << hit_sound_end) - 1;
    const uint32_t key = static_cast<uint32_t>(not_digit & through_end);
    if ((key & ~commas & (through_end >> 1)) != 0) return no_layout;
    return {leading_field_entry_of(key), hit_sound_end};
}

}  // namespace leading_fields_detail

// Decodes the leading fields of `line` from its block and masks. True when
// taken: `fields` holds what zarn_read_leading_fields would have read
// (`after_hit_sound` the ',', zero byte or line end after the hit sound) and the line
// counts as a fast one. False leaves the line to the classification and the
// general reading. A line taken here is never blank, a comment or a header.
// The coordinates are whole numbers, so the version rule leaves them as they
// are.
inline bool zarn_decode_leading_fields_fast(const zarn_hit_object_line& line, zarn_leading_fields* fields) {
    using namespace leading_fields_detail;
    const layout found = layout_of(line.not_digit_mask, line.comma_mask);
    if (found.index < 0) return false;
    // The hit sound ends the line or is followed by a comma or a zero byte;
    // anything else (a blank, a sign, a '.') leaves the line to the general
    // reading. A zero byte is counted here, and the kind's parameters then
    // reject the line, as the general reading would.
    const uint8_t* after_hit_sound = line.start + found.hit_sound_end;
    const bool ends_line = after_hit_sound == line.end;
    const bool comma = (line.comma_mask >> found.hit_sound_end) & 1;
    if (!(ends_line || comma || (after_hit_sound < line.end && *after_hit_sound == 0))) return false;

    const simd::v16 zero = simd::splat('0');
    const simd::v32 digits{simd::sub8(line.block.lo, zero), simd::sub8(line.block.hi, zero)};
    const uint8_t* entry = leading_field_gathers.entries[found.index];
    alignas(16) uint32_t time[4];
    simd::reduce_digit_quads(simd::gather32(digits, simd::load16(entry + 16)), time);
    // Up to ten digits: lane 1 holds the two above the lowest eight. Lane 0
    // never receives a digit.
    const uint64_t time_value = time[1] * uint64_t{100000000} + time[2] * uint64_t{10000} + time[3];
    if (time_value > max_int_magnitude) return false;  // the general reading rejects it

    // x and y as floats, type and hit sound as integers (all of at most
    // three digits), in one store laid out as the record begins.
    simd::digit_quads_to_floats_and_ints(simd::gather32(digits, simd::load16(entry)), fields);
    fields->time = static_cast<double>(time_value);
    fields->after_hit_sound = after_hit_sound;
    return true;
}

}  // namespace zarn

