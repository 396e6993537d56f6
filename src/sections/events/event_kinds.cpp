// The [Events] line table: five keys for three kinds of decoded events.
#include "sections/events/event_kinds.h"

#include "base/lookup_table.h"

namespace zarn {

namespace {

// "1" and "Video" both give video, and "2" and "Break" both give break_period.
constexpr zarn_table_item<zarn_event_kind> event_keys[] = {
    {"0", zarn_event_kind::background},   {"1", zarn_event_kind::video},
    {"Video", zarn_event_kind::video},     {"2", zarn_event_kind::break_period},
    {"Break", zarn_event_kind::break_period},
};
constexpr auto event_table = zarn_make_table(event_keys);

// The build fails unless each key, in table order, hashes to the listed value.
static_assert(zarn_table_hashes_are(event_table, {0x350ca8af, 0x340ca71c, 0x5b67c80c, 0x370cabd5, 0x9dd96d18}));
// Five bytes is also longest_kind in the event walk, which looks up no longer first field.
static_assert(event_table.bucket_count == 16 && event_table.longest_name == 5);

}  // namespace

zarn_event_kind zarn_lookup_event_kind(size_t length, const uint8_t* text) {
    const auto* entry = zarn_table_find(event_table, length, text);
    // Any text that is not exactly one key gives unknown, and the walk counts that line as
    // ignored.
    return entry == nullptr ? zarn_event_kind::unknown : entry->value;
}

}  // namespace zarn
