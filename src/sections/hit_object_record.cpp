/*
 * Completes a hit object record by its kind: the start time is shifted by the time offset, and the
 * end time, combo flags and colour skip are set per kind, with spinners moved to the fixed point
 * 256,192.
 */
#include "sections/hit_object_record.h"

namespace zarn {

namespace {

// Bits 4 to 6 of the type count only together with the new-combo bit.
uint8_t colour_skip_of(int32_t type) {
    if ((type & type_new_combo) == 0) return 0;
    // For example, type 37 (bits 0, 2 and 5) gives (37 >> 4) & 7 = 2.
    return static_cast<uint8_t>((type >> 4) & 7);
}

// An end time before the start is lifted to the start.
double end_not_before_start(double start, double end) { return end > start ? end : start; }

}  // namespace

void zarn_complete_record(zarn_hit_object* record, zarn_hit_object_kind kind, bool starts_combo,
                          int32_t time_offset) {
    const double offset = static_cast<double>(time_offset);
    // The unshifted start is kept so that each end time gets the offset added exactly once.
    const double start = record->time;
    const bool new_combo_bit = (record->type & type_new_combo) != 0;
    record->time = start + offset;
    switch (kind) {
        case zarn_hit_object_kind::hit_circle:
        case zarn_hit_object_kind::slider:
            // Slider end times are left at 0.0 here.
            record->end_time = kind == zarn_hit_object_kind::hit_circle ? start + offset : 0.0;
            record->new_combo = (starts_combo || new_combo_bit) ? 1 : 0;
            record->combo_skip = colour_skip_of(record->type);
            break;
        case zarn_hit_object_kind::spinner:
            record->x = 256.0f;
            record->y = 192.0f;
            // A start of 1000, a read end of 900 and an offset of 20 give an end of 1020.
            record->end_time = end_not_before_start(start, record->end_time) + offset;
            // Unlike circles and sliders, a spinner ignores `starts_combo`.
            record->new_combo = new_combo_bit ? 1 : 0;
            record->combo_skip = 0;
            break;
        case zarn_hit_object_kind::hold_note:
            record->end_time = end_not_before_start(start, record->end_time) + offset;
            record->new_combo = 0;
            record->combo_skip = 0;
            break;
        case zarn_hit_object_kind::none:
            break;
    }
}

}  // namespace zarn
