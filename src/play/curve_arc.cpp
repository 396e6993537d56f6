#include "play/curve_arc.h"

#include <math.h>

#include "play/limits.h"

namespace zarn_play {

namespace {

constexpr double two_pi = 6.283185307179586;

// A chord over an angle θ is at most r·(1 − cos(θ/2)) from its arc.
uint64_t arc_pieces(double radius, double sweep) {
    if (radius <= tolerance) return 1;
    const double step = 2 * acos(1 - tolerance / radius);
    const double pieces = ceil(fabs(sweep) / step);
    return !(pieces >= 1) ? 1 : pieces > max_pieces ? max_pieces : static_cast<uint64_t>(pieces);
}

}  // namespace

bool arc_through(vec2 a, vec2 b, vec2 c, circle_arc& arc) {
    const double area2 = cross(b - a, c - a);
    if (!(fabs(area2) >= 1e-3)) return false;
    // The centre is where the perpendicular bisectors meet.
    const double aa = dot(a, a), bb = dot(b, b), cc = dot(c, c);
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const vec2 centre{(aa * (b.y - c.y) + bb * (c.y - a.y) + cc * (a.y - b.y)) / d,
                      (aa * (c.x - b.x) + bb * (a.x - c.x) + cc * (b.x - a.x)) / d};
    const double radius = length(a - centre);
    if (!isfinite(radius) || !isfinite(centre.x) || !isfinite(centre.y)) return false;
    // The angle from a to c about the centre, turning from a toward b: the
    // way the three points wind.
    const vec2 from = a - centre, to = c - centre;
    double sweep = atan2(cross(from, to), dot(from, to));
    if (area2 > 0 && sweep < 0) sweep += two_pi;
    if (area2 < 0 && sweep > 0) sweep -= two_pi;
    arc = {centre, radius, from, sweep, arc_pieces(radius, sweep)};
    return true;
}

arc_walk::arc_walk(const circle_arc& arc) : centre_(packed(arc.centre)), offset_(packed(arc.start)) {
    const double c = cos(arc.sweep / static_cast<double>(arc.pieces));
    const double s = sin(arc.sweep / static_cast<double>(arc.pieces));
    turn_ = packed2{c, s};
    turn_90_ = packed2{-s, c};
}

packed2 arc_walk::next() {
    // One rotation by the step angle, (x·c − y·s, x·s + y·c) as x·(c, s) +
    // y·(−s, c); over at most 16384 steps the rounding stays far below the
    // tolerance, and the path ends on the third point itself.
    offset_ = splat(offset_[0]) * turn_ + splat(offset_[1]) * turn_90_;
    return centre_ + offset_;
}

}  // namespace zarn_play
