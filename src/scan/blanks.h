// Blank skipping shared by the scanners. A blank is a space or 0x09..0x0D;
// the decimal scanner's leading skip of zarn_scan_double passes spaces and
// tabs only.
#pragma once

#include <cstdint>

#include "engine/lines.h"

namespace zarn {

// First byte at or after `p` that is not a blank, or `end`.
inline const uint8_t* skip_blanks(const uint8_t* p, const uint8_t* end) {
    while (p < end && is_blank(*p)) ++p;
    return p;
}

// First byte at or after `p` that is neither a space nor a tab, or `end`.
inline const uint8_t* skip_spaces_and_tabs(const uint8_t* p, const uint8_t* end) {
    while (p < end && is_space_or_tab(*p)) ++p;
    return p;
}

}  // namespace zarn
