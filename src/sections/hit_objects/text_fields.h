// The commonest forms of the text fields at the end of a hit object line,
// recognised by testing one word each: a hit sample of exactly eight bytes
// "d:d:d:d:" and a pair of edge sets "d:d|d:d". Both pass their checks
// without being read. Only when ZARN_FAST_PATHS is 1.
#pragma once

#include "base/config.h"

#if ZARN_FAST_PATHS

#include <bit>
#include <cstdint>
#include <cstring>

#include "scan/digit_words.h"

namespace zarn {

static_assert(std::endian::native == std::endian::little, "the word tests put the first byte in the low bits");

// The high byte of every 16-bit lane: bytes 1, 3, 5 and 7 of a word.
inline constexpr uint64_t odd_bytes = 0xFF00FF00FF00FF00;
inline constexpr uint64_t odd_byte_tops = 0x8000800080008000;

// True when the rest of the line after the hit sound at `after_hit_sound` is
// ',' and exactly eight bytes digit ':' digit ':' digit ':' digit ':'.
inline bool zarn_is_plain_hit_sample(const uint8_t* after_hit_sound, const uint8_t* line_end) {
    if (line_end - after_hit_sound != 9 || *after_hit_sound != ',') return false;
    uint64_t word;
    std::memcpy(&word, after_hit_sound + 1, 8);
    // Odd bytes ':', even bytes digits: shifted up one byte, the digits are
    // the odd bytes, which the flags must leave clear.
    if ((word & odd_bytes) != 0x3A003A003A003A00) return false;
    return (non_digit_flags(word << 8) & odd_byte_tops) == 0;
}

// True when the eight bytes at `comma` are ',' and the edge sets
// digit ':' digit '|' digit ':' digit.
inline bool zarn_is_comma_and_plain_edge_sets(const uint8_t* comma) {
    uint64_t word;
    std::memcpy(&word, comma, 8);
    if ((word & ~odd_bytes) != 0x003A007C003A002C) return false;
    return (non_digit_flags(word) & odd_byte_tops) == 0;
}

}  // namespace zarn

#endif  // ZARN_FAST_PATHS
