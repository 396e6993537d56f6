#include "sections/hit_objects/leading_fields.h"

#include "scan/decimal_scan.h"
#include "scan/int_scan.h"

namespace zarn {

namespace {

// Every leading field but the last must be read and followed by its comma.
bool stopped_on_comma(const uint8_t* start, const uint8_t* stop, const uint8_t* line_end) {
    return stop != start && stop != line_end && *stop == ',';
}

// Integers of the format fit in 32 bits: the scanner rejects larger magnitudes.
const uint8_t* scan_int32(const uint8_t* p, const uint8_t* line_end, int32_t* out) {
    int64_t value = 0;
    const uint8_t* stop = zarn_scan_int(p, line_end, &value);
    if (stop != p) *out = static_cast<int32_t>(value);
    return stop;
}

}  // namespace

bool zarn_read_leading_fields(const uint8_t* p, const uint8_t* line_end, zarn_leading_fields* fields) {
    const uint8_t* stop = zarn_scan_float_limited(p, line_end, &fields->x, zarn_coordinate_limit);
    if (!stopped_on_comma(p, stop, line_end)) return false;

    p = stop + 1;
    stop = zarn_scan_float_limited(p, line_end, &fields->y, zarn_coordinate_limit);
    if (!stopped_on_comma(p, stop, line_end)) return false;

    p = stop + 1;
    stop = zarn_scan_double_limited(p, line_end, &fields->time, zarn_time_limit);
    if (!stopped_on_comma(p, stop, line_end)) return false;

    p = stop + 1;
    stop = scan_int32(p, line_end, &fields->type);
    if (!stopped_on_comma(p, stop, line_end)) return false;

    // The hit sound may end the line.
    p = stop + 1;
    stop = scan_int32(p, line_end, &fields->hit_sound);
    if (stop == p || (stop != line_end && *stop != ',')) return false;
    fields->after_hit_sound = stop;
    return true;
}

}  // namespace zarn
