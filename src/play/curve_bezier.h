// Bézier curves of any degree, flattened by halving: a piece whose control
// points all lie within the tolerance of its chord is taken as its chord
// (the curve stays inside the hull of its control points), any other piece
// is cut in two at its middle.
//
// A piece of parameter width h has second differences of its control
// points at most h² times the largest of the whole curve (M), and a control
// point of an n-point polygon lies at most n²/8 times its largest second
// difference from the chord. So after k halvings with n²/8·M·4^-k within
// the tolerance every piece is flat: 2^k chords bound the count, computed
// from the control points alone (bezier_depth), and they bound the halving
// depth as well.
#pragma once

#include <stdint.h>

#include <math.h>

#include "play/limits.h"
#include "play/path_sink.h"
#include "play/vec2.h"

namespace zarn_play {

namespace bezier_detail {

inline constexpr int max_depth = 14;  // 2^14 = ZARN_PLAY_MAX_PIECES
static_assert((1 << max_depth) == max_pieces);
// Curves of up to this many points are halved on the stack; longer ones are
// sampled at the 2^depth parameters, whose pieces are the same.
inline constexpr uint64_t max_halved_points = 32;

template <typename Points>
inline double largest_second_difference(const Points& p, uint64_t n) {
    double largest = 0;
    for (uint64_t i = 2; i < n; ++i) {
        const double d = length(p[i] - p[i - 1] * 2 + p[i - 2]);
        if (!(d <= largest)) largest = d;  // NaN wins, and gives the deepest bound
    }
    return largest;
}

inline bool flat(const vec2* q, uint64_t n) {
    const vec2 chord = q[n - 1] - q[0];
    const double step = 1.0 / static_cast<double>(n - 1);
    for (uint64_t i = 1; i + 1 < n; ++i) {
        const vec2 off = q[i] - (q[0] + chord * (step * static_cast<double>(i)));
        if (!(dot(off, off) <= tolerance * tolerance)) return false;
    }
    return true;
}

// De Casteljau at 1/2, in place: `q` becomes its right half and `left`
// receives the left one.
inline void halve(vec2* q, uint64_t n, vec2* left) {
    left[0] = q[0];
    for (uint64_t level = 1; level < n; ++level) {
        for (uint64_t i = 0; i + level < n; ++i) q[i] = (q[i] + q[i + 1]) * 0.5;
        left[level] = q[0];
    }
}

// Depth first, left before right: a stack of control polygons, each
// halving leaving its right half where it was and its left half on top.
template <typename Points>
void halve_into_sink(const Points& points, uint64_t n, int depth_limit, path_sink& sink) {
    vec2 stack[max_depth + 1][max_halved_points];
    int depth[max_depth + 1];
    for (uint64_t i = 0; i < n; ++i) stack[0][i] = points[i];
    depth[0] = 0;
    int top = 0;
    while (top >= 0 && !sink.done()) {
        vec2* current = stack[top];
        if (depth[top] >= depth_limit || flat(current, n)) {
            sink.add(current[n - 1]);
            --top;
            continue;
        }
        halve(current, n, stack[top + 1]);
        depth[top + 1] = ++depth[top];
        ++top;
    }
}

}  // namespace bezier_detail

// The number of halvings after which every piece of the curve through
// `points` (n of them) is flat; at most the depth of ZARN_PLAY_MAX_PIECES.
template <typename Points>
int bezier_depth(const Points& points, uint64_t n) {
    if (n < 3) return 0;
    const double nn = static_cast<double>(n);
    const double needed = nn * nn / 8 * bezier_detail::largest_second_difference(points, n) / tolerance;
    int depth = 0;
    for (double reach = 1; depth < bezier_detail::max_depth && !(reach >= needed); reach *= 4) ++depth;
    return depth;
}

// The point at parameter t in [0, 1], for any number of points.
template <typename Points>
vec2 bezier_at(const Points& p, uint64_t n, double t) {
    if (n == 1) return p[0];
    // Bernstein weights built from the end nearer to t, so that each is the
    // last times a ratio at most 1 apart from the binomial factor; rescaled
    // before they could overflow. Every weight is positive, so the sum is a
    // convex combination and exact at both ends.
    const bool from_end = t > 0.5;
    const double s = from_end ? 1 - t : t;
    const double ratio = s / (1 - s);
    const uint64_t degree = n - 1;
    double weight = 1, total = 0;
    vec2 sum{0, 0};
    for (uint64_t i = 0; i <= degree; ++i) {
        sum = sum + p[from_end ? degree - i : i] * weight;
        total += weight;
        weight *= static_cast<double>(degree - i) / static_cast<double>(i + 1) * ratio;
        if (total > 1e200) sum = sum * 1e-200, total *= 1e-200, weight *= 1e-200;
    }
    return sum * (1 / total);
}

// Adds the curve's points after its first to `sink`.
template <typename Points>
void flatten_bezier(const Points& points, uint64_t n, path_sink& sink) {
    if (n < 2) return;
    if (n == 2) return sink.add(points[1]);
    const int depth = bezier_depth(points, n);
    if (n <= bezier_detail::max_halved_points) return bezier_detail::halve_into_sink(points, n, depth, sink);
    const uint64_t pieces = uint64_t{1} << depth;
    for (uint64_t k = 1; k <= pieces && !sink.done(); ++k) {
        sink.add(k == pieces ? points[n - 1] : bezier_at(points, n, static_cast<double>(k) / static_cast<double>(pieces)));
    }
}

}  // namespace zarn_play
