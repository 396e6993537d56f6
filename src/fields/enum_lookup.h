// Reads an enumeration value either as a whole number or as words of its
// table joined by ',' (their values OR-ed together).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/enum_words.h"

namespace zarn {

struct zarn_enum_value {
    int32_t value;
    bool ok;
};

zarn_enum_value zarn_lookup_enum(size_t length, const uint8_t* text, const zarn_enum_table& table);

}  // namespace zarn
