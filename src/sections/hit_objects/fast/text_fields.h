// The commonest forms of the text fields at the end of a hit object line,
// recognised by testing one word: a hit sample of exactly eight bytes
// "d:d:d:d:"; and hit samples of four
// plain numbers followed by anything, such as a sample file. All pass their
// checks without the general reading. Only the shipped build calls them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/lines.h"
#include "sections/hit_objects/fast/line_loads.h"
#include "sections/hit_objects/hit_sample.h"
#include "simd/swar.h"

namespace zarn {

static_assert(std::endian::native == std::endian::little, "the word tests put the first byte in the low bits");

// True when the rest of the line after the hit sound at `after_hit_sound` is
// ',' and exactly eight bytes digit ':' digit ':' digit ':' digit ':'.
inline bool zarn_is_plain_hit_sample(const uint8_t* after_hit_sound, const uint8_t* line_end) {
    if (line_end - after_hit_sound != 9 || *after_hit_sound != ',') return false;
    uint64_t word;
    std::memcpy(&word, after_hit_sound + 1, 8);
    return zarn_is_four_digit_colon_word(word);
}

// A hit sample of four plain numbers of 1 to 7 digits, each followed by ':'
// ("0:0:0:30:kick-accent.wav"), running from `p` to the next comma or the
// line end: it passes the colon-list check as it stands, whatever follows
// the fourth ':'. Returns its length, or -1 when the field has another form
// (blanks, signs, longer numbers, fewer colons), which the general check
// reads then. Bytes up to `text_end` may be loaded.
inline ptrdiff_t zarn_plain_hit_sample_length(const uint8_t* p, const uint8_t* line_end, const uint8_t* text_end) {
    const uint8_t* q = p;
    for (int number = 0; number < 4; ++number) {
        // Past the line end the word holds zeros, which are no ':'.
        const uint64_t word = zarn_load_line_word(q, line_end, text_end);
        const unsigned digits = leading_digits(word);
        if (digits == 0 || digits == 8 || static_cast<uint8_t>(word >> (8 * digits)) != ':') return -1;
        q += digits + 1;
    }
    return zarn_find_byte_in_text(q, line_end, text_end, ',') - p;
}

}  // namespace zarn

