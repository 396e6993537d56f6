// The handlers of the three decoded [Events] kinds. Each takes the rest of
// the line after the kind's comma, up to `line_end`, and does its own
// storing and counting.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

// "0": start time, comma, file name; sets background_file.
void zarn_parse_background_event(zarn_result* result, uint64_t* break_count, const uint8_t* rest,
                                 const uint8_t* line_end, int32_t time_offset);

// "1" and "Video": same shape; sets video_file.
void zarn_parse_video_event(zarn_result* result, uint64_t* break_count, const uint8_t* rest,
                            const uint8_t* line_end, int32_t time_offset);

// "2" and "Break": start time, comma, end time; appends a zarn_break.
void zarn_parse_break_event(zarn_result* result, uint64_t* break_count, const uint8_t* rest,
                            const uint8_t* line_end, int32_t time_offset);

}  // namespace zarn
