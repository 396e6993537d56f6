// Positions along a flattened path and of an object at a time.
#pragma once

#include <stdint.h>

#include "play/vec2.h"
#include "zarn_play.h"

namespace zarn_play {

// The point at distance d along the path (n >= 1 points): the head before
// it, the last point beyond it, else between the two points around d.
vec2 point_at_distance(const zarn_path_point* path, uint64_t n, double d);

// The same points at distances that never decrease, each found by walking
// on from the one before instead of searching the whole path.
class path_walker {
public:
    path_walker(const zarn_path_point* path, uint64_t n) : path_(path), n_(n) {}
    vec2 at(double d);

private:
    const zarn_path_point* path_;
    uint64_t n_;
    uint64_t next_ = 1;  // no point before it is at or beyond the last distance asked
};

// Where the ball of a slider is `elapsed` ms after its start.
vec2 ball_at(const zarn_path_point* path, uint64_t n, double elapsed, double span_duration, double length,
             int64_t slides);

int32_t position_at(const zarn_result* result, const zarn_derived* derived, uint64_t object, double time,
                    zarn_position* position);

}  // namespace zarn_play
