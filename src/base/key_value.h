// Key/value lines of the four settings sections: split at the first ':',
// both sides trimmed of Unicode white space.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/spans.h"

namespace zarn {

struct zarn_key_value {
    zarn_text key;
    zarn_text value;
    bool ok;  // false only when the line holds no ':'
};

// Key before the first ':', value after it (further ':' stay in the value);
// both trimmed. An empty value points at the end of the value text.
zarn_key_value zarn_split_key_value(size_t length, const uint8_t* line);

// Removes the characters with the Unicode White_Space property, in their
// UTF-8 forms, from both ends.
zarn_text zarn_trim_space(size_t length, const uint8_t* text);

// First ',' in [first, last), or `last`.
const uint8_t* zarn_find_comma(const uint8_t* first, const uint8_t* last);

// Byte-exact, case-sensitive comparison of a text with a fixed name: the
// common bytes first, then the lengths. 0 means equal.
int zarn_key_equals(size_t text_length, const uint8_t* text, size_t name_length, const char* name);

}  // namespace zarn
