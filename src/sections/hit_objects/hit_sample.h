// The colon lists of a hit object line: the hit sample ("0:0:0:0:", perhaps
// with a sample file after the fourth ':') and each item of a slider's edge
// sets ("0:0"). Every number is a whole integer of the format's range, with
// blanks allowed around it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/spans.h"
#include "simd/attributes.h"
#include "simd/swar.h"

namespace zarn {

// The high byte of every 16-bit lane: bytes 1, 3, 5 and 7 of a word.
inline constexpr uint64_t odd_bytes = 0xFF00FF00FF00FF00;
inline constexpr uint64_t odd_byte_tops = 0x8000800080008000;

// True when the eight bytes of `word` (the first in the low bits) are digit
// ':' digit ':' digit ':' digit ':', the commonest hit sample. Odd bytes
// ':', even bytes digits: shifted up one byte, the digits are the odd bytes,
// which the flags must leave clear.
ZARN_ALWAYS_INLINE bool zarn_is_four_digit_colon_word(uint64_t word) {
    if ((word & odd_bytes) != 0x3A003A003A003A00) return false;
    return (non_digit_flags(word << 8) & odd_byte_tops) == 0;
}

// A colon list of integers: two numbers when `short_form`, else four (a file
// name may follow the fourth ':'). The list may end after any number from
// the second on; an empty text passes.
bool zarn_check_colon_ints(size_t length, const uint8_t* text, bool short_form);

struct zarn_colon_field {
    zarn_text text;
    bool ok;
};

// Cuts the field up to the next ',' (or `end`) and checks it as a colon
// list. Failure gives {{0, nullptr}, false}.
zarn_colon_field zarn_take_colon_ints_field(const uint8_t* p, const uint8_t* end, bool short_form);

}  // namespace zarn
