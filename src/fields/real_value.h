// The two whole-value rules for real settings: a number, then only spaces
// and tabs. Double precision for the editor and slider settings and the
// velocity presets, single precision for the difficulty settings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarn {

struct zarn_double_field {
    bool ok;
    double value;
};

struct zarn_float_field {
    bool ok;
    float value;
};

// Leading spaces and tabs, a finite number within +-2147483647, trailing
// spaces and tabs; nothing else (a carriage return included).
zarn_double_field zarn_parse_double_field(size_t length, const uint8_t* text);

// Blanks, a number of magnitude at most 2^31 rounded straight to single
// precision, blanks; after them only spaces and tabs.
zarn_float_field zarn_parse_float_field(size_t length, const uint8_t* text);

}  // namespace zarn
