#include "sections/timing_points/timing_point_line.h"

#include <cmath>

#include "base/limits.h"
#include "base/lines.h"
#include "scan/blanks.h"
#include "scan/decimal_scan.h"
#include "scan/int_scan.h"

namespace zarn {

namespace {


// An integer field that must be nothing but the number and blanks.
bool read_whole_int(const uint8_t* field, const uint8_t* field_end, int32_t* out) {
    int64_t value = 0;
    if (zarn_scan_int(field, field_end, &value) != field_end) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// The meter: a field starting with '0' keeps the line even when it is not a
// whole number (the meter then stays 4); any other field must be a whole
// number of at least 1.
bool read_meter(const uint8_t* field, const uint8_t* field_end, int32_t* meter) {
    int64_t value = 0;
    const bool whole = zarn_scan_int(field, field_end, &value) == field_end;
    if (*field == '0') {
        if (whole) *meter = static_cast<int32_t>(value);
        return true;
    }
    if (!whole || value < 1) return false;
    *meter = static_cast<int32_t>(value);
    return true;
}

// Fields after the beat length, in order; index 0 is the meter.
bool read_optional_field(int index, const uint8_t* field, const uint8_t* field_end, zarn_timing_point* out) {
    switch (index) {
        case 0: return read_meter(field, field_end, &out->meter);
        case 1: return read_whole_int(field, field_end, &out->sample_set);
        case 2: return read_whole_int(field, field_end, &out->sample_index);
        case 3: return read_whole_int(field, field_end, &out->volume);
        case 4: out->uninherited = *field == '1' ? 1 : 0; return true;
        default: return read_whole_int(field, field_end, &out->effects);
    }
}

void set_defaults(zarn_timing_point* out) {
    out->meter = 4;
    out->sample_set = 0;
    out->sample_index = 0;
    out->volume = 100;
    out->uninherited = 1;
    out->padding_[0] = out->padding_[1] = out->padding_[2] = 0;
    out->effects = 0;
}

}  // namespace

bool zarn_read_timing_point_line(const uint8_t* data, const uint8_t* line_end, int32_t time_offset,
                                 zarn_timing_point* out ZARN_WHY_PARAMETER) {
    double time = 0.0;
    const uint8_t* p = zarn_scan_double(data, line_end, &time);
    if (p == data || !(std::fabs(time) <= zarn_time_limit)) return ZARN_WHY(zarn_finding::timing_time, data);
    p = skip_blanks(p, line_end);
    if (p == line_end || *p != ',') return ZARN_WHY(zarn_finding::timing_no_beat_length, p);

    const uint8_t* beat_start = p + 1;
    double beat_length = 0.0;
    p = zarn_scan_double_or_nan(beat_start, line_end, &beat_length);
    if (p == beat_start) return ZARN_WHY(zarn_finding::timing_beat_length, beat_start);

    set_defaults(out);
    out->time = static_cast<double>(time_offset) + time;
    out->beat_length = beat_length;
    if (p != line_end) {
        if (*p != ',') return ZARN_WHY(zarn_finding::timing_beat_length, beat_start);
        // Up to six more fields; whatever follows the sixth is not read.
        for (int index = 0; index < 6 && p != line_end; ++index) {
            const uint8_t* field = p + 1;
            const uint8_t* field_end = zarn_find_byte(field, line_end, ',');
            if (field == field_end) return ZARN_WHY(zarn_finding::timing_empty_field, field);
            if (!read_optional_field(index, field, field_end, out)) {
                return ZARN_WHY(index == 0 ? zarn_finding::timing_meter : zarn_finding::timing_whole_number, field);
            }
            p = field_end;
        }
    }
    if (out->uninherited == 1 && std::isnan(beat_length)) return ZARN_WHY(zarn_finding::timing_nan_uninherited, data);
    const bool known_sample_set = out->sample_set >= 0 && out->sample_set <= 3;
    if (!known_sample_set) (void)ZARN_WHY(zarn_finding::timing_sample_set, data);
    return known_sample_set;
}

}  // namespace zarn
