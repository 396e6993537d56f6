#include "sections/hit_objects/object_params.h"

#include "base/spans.h"
#include "scan/decimal_scan.h"
#include "sections/hit_objects/hit_sample.h"
#include "sections/hit_objects/leading_fields.h"
#include "sections/hit_objects/record.h"
#include "sections/hit_objects/slider_params.h"

namespace zarn {

namespace {

// The hit sample runs to the next comma: empty, or a colon list of integers
// that may end in a sample file name. The span is the field as written; an
// empty one points where the field begins.
bool take_hit_sample(const uint8_t* p, const uint8_t* line_end, zarn_span* hit_sample ZARN_WHY_PARAMETER) {
    const zarn_colon_field field = zarn_take_colon_ints_field(p, line_end, false);
    if (!field.ok) return ZARN_WHY(zarn_finding::hit_sample, p);
    *hit_sample = zarn_span_of(field.text.length, p);
    return true;
}

bool read_hit_circle_params(zarn_hit_object* record, const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER) {
    if (p == line_end) return true;
    if (*p != ',') return ZARN_WHY(zarn_finding::hit_sample, p);
    return take_hit_sample(p + 1, line_end, &record->hit_sample ZARN_WHY_ARGUMENT(why));
}

bool read_slider_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                        const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER) {
    if (p == line_end || *p != ',') return ZARN_WHY(zarn_finding::hit_missing_params, p);
    return zarn_parse_slider_params(result, counts, record, p + 1, line_end ZARN_WHY_ARGUMENT(why));
}

// The end time after the comma at `comma`: where it stopped, or null when
// there is none. An end time that ends the line leaves an empty hit sample
// span at the line end.
const uint8_t* read_end_time(zarn_hit_object* record, const uint8_t* comma, const uint8_t* line_end) {
    const uint8_t* start = comma + 1;
    const uint8_t* stop = zarn_scan_double_limited(start, line_end, &record->end_time, zarn_time_limit);
    if (stop == start) return nullptr;
    if (stop == line_end) record->hit_sample = zarn_span_of(0, line_end);
    return stop;
}

// ",end" then optionally ",hit sample".
bool read_spinner_params(zarn_hit_object* record, const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER) {
    if (p == line_end || *p != ',') return ZARN_WHY(zarn_finding::hit_missing_params, p);
    const uint8_t* stop = read_end_time(record, p, line_end);
    if (stop == nullptr) return ZARN_WHY(zarn_finding::spinner_end_time, p + 1);
    if (stop == line_end) return true;
    if (*stop != ',') return ZARN_WHY(zarn_finding::spinner_end_time, p + 1);
    return take_hit_sample(stop + 1, line_end, &record->hit_sample ZARN_WHY_ARGUMENT(why));
}

// Hold notes write their end time as the first item of the hit sample
// ("1500:0:0:0:0:"); without an end time the note ends where it starts.
bool read_hold_note_params(zarn_hit_object* record, const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER) {
    if (p == line_end || (*p == ',' && p + 1 == line_end)) {
        record->end_time = record->time;
        return true;
    }
    if (*p != ',') return ZARN_WHY(zarn_finding::hit_missing_params, p);
    const uint8_t* stop = read_end_time(record, p, line_end);
    if (stop == nullptr) return ZARN_WHY(zarn_finding::hold_end_time, p + 1);
    if (stop == line_end) return true;
    if (*stop == ',') return true;  // the rest of the line is not read
    if (*stop != ':') return ZARN_WHY(zarn_finding::hold_end_time, p + 1);
    return take_hit_sample(stop + 1, line_end, &record->hit_sample ZARN_WHY_ARGUMENT(why));
}

}  // namespace

bool zarn_parse_object_params(zarn_result* result, zarn_hit_object_counts* counts, zarn_hit_object* record,
                              const uint8_t* p, const uint8_t* line_end ZARN_WHY_PARAMETER) {
    switch (zarn_kind_of_type(record->type)) {
        case zarn_hit_object_kind::hit_circle:
            return read_hit_circle_params(record, p, line_end ZARN_WHY_ARGUMENT(why));
        case zarn_hit_object_kind::slider:
            return read_slider_params(result, counts, record, p, line_end ZARN_WHY_ARGUMENT(why));
        case zarn_hit_object_kind::spinner:
            return read_spinner_params(record, p, line_end ZARN_WHY_ARGUMENT(why));
        case zarn_hit_object_kind::hold_note:
            return read_hold_note_params(record, p, line_end ZARN_WHY_ARGUMENT(why));
        case zarn_hit_object_kind::none:
            break;
    }
    return ZARN_WHY(zarn_finding::hit_no_kind, p);
}

}  // namespace zarn
