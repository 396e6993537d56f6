// The [TimingPoints] section: one record per data line, appended in text
// order. Rejected lines and records that no longer fit are counted in
// dropped_records when the section ends.
#include "sections/timing_points/line_walk.h"

#include "base/config.h"
#include "base/diagnostics.h"
#include "base/lines.h"
#include "sections/timing_points/fast/timing_point_fast.h"
#include "sections/timing_points/line_window.h"
#include "sections/timing_points/timing_point_line.h"

namespace zarn {

namespace {

bool read_data_line(const zarn_line_window& window, const zarn_line& line, const uint8_t* data,
                    const uint8_t* text_end, int32_t time_offset, zarn_timing_point* record ZARN_WHY_PARAMETER) {
    // The one place where the fast decoder is tried: a line it declines
    // goes to the general reading.
    if constexpr (zarn_fast_paths) {
        if (data == line.start &&
            zarn_read_timing_point_fast(window, line.length, line.start, text_end, time_offset, record)) {
            return true;
        }
    }
    return zarn_read_timing_point_line(data, line.start + line.length, time_offset, record ZARN_WHY_ARGUMENT(why));
}

}  // namespace

const uint8_t* zarn_parse_timing_points(zarn_result* result, uint64_t* timing_count, const uint8_t* body,
                                        const uint8_t* end, int32_t time_offset) {
    uint32_t dropped = 0;
    const uint8_t* stop = zarn_walk_window_lines(
        body, end, [&](const zarn_line_window& window, const zarn_line& line, const uint8_t* data) {
            zarn_timing_point record;
            ZARN_WHY_SLOT(reason);
            if (!read_data_line(window, line, data, end, time_offset, &record ZARN_WHY_ARGUMENT(zarn_why(&reason)))) {
                ++dropped;
                ZARN_REPORT_WHY(result, reason, zarn_finding::line_rejected, line.start);
            } else if (*timing_count < result->timing_points_count) {
                result->timing_points[(*timing_count)++] = record;
            } else {
                ++dropped;  // the array is full
                zarn_report(result, zarn_finding::array_full, line.start);
            }
        });
    result->dropped_records += dropped;
    return stop;
}

}  // namespace zarn
