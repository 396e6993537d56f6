// The [Events] line table: the text before the first comma of an event line
// names its kind ("0", "1", "Video", "2", "Break"); nothing is trimmed and
// case matters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarn {

enum class zarn_event_kind { unknown, background, video, break_period };

zarn_event_kind zarn_lookup_event_kind(size_t length, const uint8_t* text);

}  // namespace zarn
