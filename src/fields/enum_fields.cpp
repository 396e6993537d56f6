// Countdown and SampleSet: a number or words of their enumeration.
#include "fields/enum_fields.h"

#include "base/lines.h"
#include "fields/enum_lookup.h"
#include "fields/enum_words.h"

namespace zarn {

// Any value that reads is stored, also one outside the known words.
bool zarn_handle_countdown(zarn_result* result, size_t length, const uint8_t* value) {
    const zarn_enum_value read = zarn_lookup_enum(length, value, zarn_countdown_table);
    if (!read.ok) return false;
    result->countdown = read.value;
    return true;
}

// One sample set only: a list of words is refused, and so is a number that
// names no set.
bool zarn_handle_sample_set(zarn_result* result, size_t length, const uint8_t* value) {
    if (zarn_find_byte(value, value + length, ',') != value + length) return false;
    const zarn_enum_value read = zarn_lookup_enum(length, value, zarn_sample_set_table);
    if (!read.ok || static_cast<uint32_t>(read.value) > 3) return false;
    result->sample_set = read.value;
    return true;
}

}  // namespace zarn
