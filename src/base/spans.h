// Pieces of the caller's text, never copied. Inside the engine a piece is a
// zarn_text: its length, then where it starts. Functions that take a piece
// as two arguments take them in the same order, (length, data); a scanner
// that reads from a position and returns where it stopped takes that
// position and the end it may not pass instead. What the records keep is
// the public zarn_span, which holds the same two words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zarn.h"

namespace zarn {

struct zarn_text {
    size_t length;
    const uint8_t* data;
};

// The bytes of [first, last).
inline zarn_text zarn_text_between(const uint8_t* first, const uint8_t* last) {
    return {static_cast<size_t>(last - first), first};
}

inline zarn_span zarn_span_of(uint64_t length, const uint8_t* data) {
    return {length, reinterpret_cast<const char*>(data)};
}

// The bytes of [first, last).
inline zarn_span zarn_span_between(const uint8_t* first, const uint8_t* last) {
    return zarn_span_of(static_cast<uint64_t>(last - first), first);
}

}  // namespace zarn
