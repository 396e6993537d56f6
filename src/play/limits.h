// The bounds within which a value of a parse result is taken as the engine
// could have written it; outside them the value is treated as absent. The
// engine itself never writes a time beyond 2^31 + 24 ms, a beat length
// beyond 2^31 or a coordinate or length beyond 131072 px.
#pragma once

#include <math.h>

#include "zarn_play.h"

namespace zarn_play {

constexpr double default_slider_multiplier = 1.4;
constexpr double default_tick_rate = 1;
constexpr double max_time = 1099511627776.0;  // 2^40 ms, some 35 years
constexpr double max_beat_length = 2147483648.0;
constexpr double max_extent = ZARN_PLAY_MAX_EXTENT;
constexpr double tolerance = ZARN_PLAY_TOLERANCE;
constexpr int max_pieces = ZARN_PLAY_MAX_PIECES;
// A tick closer than this to the end of its slide is not placed.
constexpr double tick_end_gap_ms = 10;

inline bool usable_time(double t) { return fabs(t) <= max_time; }  // false for NaN
inline bool usable_coordinate(double v) { return fabs(v) <= max_extent; }
// An uninherited point sets the beat length only with a beat length in (0, 2^31].
inline bool usable_beat_length(double b) { return b > 0 && b <= max_beat_length; }

}  // namespace zarn_play
