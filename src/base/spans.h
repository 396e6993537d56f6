// Spans into the caller's text: a field is kept as where it starts and how
// long it is, never copied.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

inline zarn_span zarn_span_of(const uint8_t* data, uint64_t length) {
    return {length, reinterpret_cast<const char*>(data)};
}

// The bytes of [first, last).
inline zarn_span zarn_span_between(const uint8_t* first, const uint8_t* last) {
    return zarn_span_of(first, static_cast<uint64_t>(last - first));
}

}  // namespace zarn
