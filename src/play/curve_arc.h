// A perfect-circle arc through three points, from the first through the
// second to the third, cut into chords that stay within the tolerance.
#pragma once

#include <stdint.h>

#include "play/vec2.h"

namespace zarn_play {

struct circle_arc {
    vec2 centre;
    double radius;
    double start_angle;
    double sweep;  // signed: positive turns from +x toward +y
    uint64_t pieces;
};

// False when the three points make no usable circle: on one line (twice the
// area of their triangle under 0.001 px²) or a radius that is not finite;
// such a curve is drawn as a Bézier through the same points.
bool arc_through(vec2 a, vec2 b, vec2 c, circle_arc& arc);

vec2 arc_at(const circle_arc& arc, uint64_t piece);

}  // namespace zarn_play
