// Placeholder until the lookup tables land: a direct comparison.
#include "engine/event_kinds.h"

#include <cstring>

namespace zarn {

zarn_event_kind zarn_lookup_event_kind(const uint8_t* text, size_t length) {
    auto is = [&](const char* word) { return std::strlen(word) == length && std::memcmp(word, text, length) == 0; };
    if (is("0")) return zarn_event_kind::background;
    if (is("1") || is("Video")) return zarn_event_kind::video;
    if (is("2") || is("Break")) return zarn_event_kind::break_period;
    return zarn_event_kind::unknown;
}

}  // namespace zarn
