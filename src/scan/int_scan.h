// Integer scanning: one number syntax (optional sign, decimal digits) and one
// accepted range (magnitude at most 2147483647) for every integer of the
// format. Scanners return the position after what they read, or their start
// position when they read nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarn {

// Skips blanks, reads a number into `out`, skips the blanks after it and
// returns the position reached; returns `p` itself on failure.
const uint8_t* zarn_scan_int(const uint8_t* p, const uint8_t* end, int64_t* out);

struct zarn_int_field {
    bool ok;
    int32_t value;
};

// A whole value: blanks, the number, blanks, nothing else.
zarn_int_field zarn_parse_int_field(size_t length, const uint8_t* text);

}  // namespace zarn
