// Positions along a flattened path and of an object at a time.
#pragma once

#include <stdint.h>

#include "play/vec2.h"
#include "zarn_play.h"

namespace zarn_play {

// The point at distance d along the path (n >= 1 points): the head before
// it, the last point beyond it, else between the two points around d.
vec2 point_at_distance(const zarn_path_point* path, uint64_t n, double d);

// Between path[i - 1], short of d, and path[i], at or beyond it.
inline vec2 between(const zarn_path_point* path, uint64_t i, double d) {
    const zarn_path_point& a = path[i - 1];
    const zarn_path_point& b = path[i];
    const double part = (d - a.distance) / (b.distance - a.distance);
    return {a.x + (b.x - a.x) * part, a.y + (b.y - a.y) * part};
}

// The same points at distances that never decrease, each found by walking
// on from the one before instead of searching the whole path.
class path_walker {
public:
    path_walker(const zarn_path_point* path, uint64_t n) : path_(path), n_(n) {}
    // Inline: it runs for every tick.
    vec2 at(double d) {
        if (!(d > path_[0].distance)) return {path_[0].x, path_[0].y};
        if (!(d < path_[n_ - 1].distance)) return {path_[n_ - 1].x, path_[n_ - 1].y};
        // A path's points are spread about evenly along it: the point is
        // first looked for at the share of the points that d is of the
        // length, then walked to, four points at a time while they are on
        // the same side of d. Distances never decrease and the last point is
        // beyond d: the walks stop inside the path.
        // (Signed conversions: one instruction each, and a path's points
        // number far below 2^63.)
        const auto guess = static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(n_ - 1)) * (d / path_[n_ - 1].distance));
        uint64_t i = guess < static_cast<int64_t>(next_) ? next_ : static_cast<uint64_t>(guess);
        if (path_[i].distance < d) {
            while (i + 4 < n_ && path_[i + 4].distance < d) i += 4;
            while (path_[i].distance < d) ++i;
        } else {
            while (i >= next_ + 4 && !(path_[i - 4].distance < d)) i -= 4;
            while (i > next_ && !(path_[i - 1].distance < d)) --i;
        }
        next_ = i;
        return between(path_, i, d);
    }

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
