// A perfect-circle arc through three points, from the first through the
// second to the third, cut into chords that stay within the tolerance.
#pragma once

#include <stdint.h>

#include "play/vec2.h"

namespace zarn_play {

struct circle_arc {
    vec2 centre;
    double radius;
    vec2 start;    // the first point less the centre
    double sweep;  // signed: positive turns from +x toward +y
    uint64_t pieces;
};

// False when the three points make no usable circle: on one line (twice the
// area of their triangle under 0.001 px²) or a radius that is not finite;
// such a curve is drawn as a Bézier through the same points.
bool arc_through(vec2 a, vec2 b, vec2 c, circle_arc& arc);

// The points of the arc after its start, one per piece: each the one
// before turned about the centre by the same angle.
class arc_walk {
public:
    explicit arc_walk(const circle_arc& arc);
    packed2 next();

private:
    packed2 centre_;
    packed2 offset_;
    packed2 turn_;     // cosine and sine of the step angle
    packed2 turn_90_;  // the same turned by a right angle: −sine and cosine
};

}  // namespace zarn_play
