#include "sections/events/event_lines.h"

#include <cmath>

#include "base/diagnostics.h"
#include "base/limits.h"
#include "base/lines.h"
#include "base/spans.h"
#include "scan/blanks.h"
#include "scan/decimal_scan.h"

namespace zarn {

namespace {


// The file-name field: the second field of the rest, without spaces and tabs
// around it and without one pair of enclosing double quotes. A line with no
// second field leaves the span alone.
void store_file_name(zarn_span* span, const uint8_t* rest, const uint8_t* line_end) {
    const uint8_t* start_time_end = zarn_find_byte(rest, line_end, ',');
    if (start_time_end == line_end) return;
    const uint8_t* first = start_time_end + 1;
    const uint8_t* last = zarn_find_byte(first, line_end, ',');
    while (first < last && is_space_or_tab(*first)) ++first;
    while (last > first && is_space_or_tab(last[-1])) --last;
    if (last - first >= 2 && *first == '"' && last[-1] == '"') {
        ++first;
        --last;
    }
    *span = zarn_span_between(first, last);
}

// A break time: blanks, a number of magnitude at most 2147483647, blanks.
// Returns the position after the blanks, or nullptr when there is no such
// number.
const uint8_t* read_break_time(const uint8_t* p, const uint8_t* line_end, double* out) {
    p = skip_blanks(p, line_end);
    const uint8_t* after = zarn_scan_double(p, line_end, out);
    if (after == p || !(std::fabs(*out) <= zarn_time_limit)) return nullptr;
    return skip_blanks(after, line_end);
}

bool read_break(const uint8_t* rest, const uint8_t* line_end, double* start, double* end) {
    const uint8_t* p = read_break_time(rest, line_end, start);
    if (p == nullptr || p == line_end || *p != ',') return false;
    p = read_break_time(p + 1, line_end, end);
    return p == line_end;
}

}  // namespace

void zarn_parse_background_event(zarn_result* result, uint64_t*, const uint8_t* rest, const uint8_t* line_end,
                                 int32_t) {
    store_file_name(&result->background_file, rest, line_end);
}

void zarn_parse_video_event(zarn_result* result, uint64_t*, const uint8_t* rest, const uint8_t* line_end,
                            int32_t) {
    store_file_name(&result->video_file, rest, line_end);
}

void zarn_parse_break_event(zarn_result* result, uint64_t* break_count, const uint8_t* rest,
                            const uint8_t* line_end, int32_t time_offset) {
    double start = 0.0;
    double end = 0.0;
    if (!read_break(rest, line_end, &start, &end) || *break_count >= result->breaks_count) {
        ++result->dropped_records;  // malformed, or the array is full
        zarn_report(result, *break_count < result->breaks_count ? zarn_finding::break_malformed : zarn_finding::array_full,
                    rest);
        return;
    }
    zarn_break& record = result->breaks[(*break_count)++];
    record.start_time = static_cast<double>(time_offset) + start;
    const double end_time = static_cast<double>(time_offset) + end;
    record.end_time = end_time < record.start_time ? record.start_time : end_time;
}

}  // namespace zarn
