// The structural bytes of 64 bytes of list text, one bit per byte (bit i is
// byte i): what list lines and their fields are cut at. One classification
// pass of a block serves every line and field that starts in it, and the
// positions come from bit scans of these words.
#pragma once

#include <cstdint>

namespace zarn::simd {

struct structural_masks {
    uint64_t line_ends;   // CR or LF
    uint64_t commas;      // ','
    uint64_t colons;      // ':'
    uint64_t bars;        // '|'
    uint64_t not_digits;  // anything but '0'..'9'
};

}  // namespace zarn::simd
