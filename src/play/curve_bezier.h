// Bézier curves of any degree, flattened into chords of equal parameter
// width, their number fixed beforehand from the control points.
//
// The bound: over a parameter interval of width h a curve stays within
// h²/8 times its largest second derivative of the chord between its ends,
// and the second derivative of a curve of degree d is d(d−1) times the
// Bézier curve over the second differences of its control points, which
// stays inside their hull. So an interval of width w cut into m equal
// pieces is within the tolerance once w²/m² · d(d−1)/8 · M ≤ tolerance, M
// the largest second difference over the interval. M comes from the
// second-difference polygon halved down to the interval (de Casteljau):
// an interval that needs many chords is halved, as long as the curve is
// short enough to be copied, so that a bend in one place does not make
// the whole curve fine.
//
// The chords' end points are evaluated in the power basis about the first
// point (Horner) when its rounding is known to stay below a millionth of
// a pixel there, else from the Bernstein weights.
#pragma once

#include <stdint.h>

#include <math.h>

#include "play/limits.h"
#include "play/path_sink.h"
#include "play/vec2.h"

namespace zarn_play {

namespace bezier_detail {

// Curves of up to this many points are copied, their intervals halved and
// their points evaluated by Horner; longer ones are cut into equal pieces
// over the whole curve.
inline constexpr uint64_t max_copied_points = 32;
inline constexpr int max_halvings = 4;
// An interval that needs more chords than this is halved.
inline constexpr uint64_t halve_above = 32;
// Horner's rounding is used when its bound stays below this (px).
inline constexpr double horner_rounding = 1e-6;

// The chords an interval of width `width` (2^-depth) needs, held to the
// interval's share of ZARN_PLAY_MAX_PIECES; `factor` is d(d−1)/8 and
// `largest` the squared largest second difference over the interval.
inline uint64_t chords_for(double factor, double largest_squared, double width, int depth) {
    const uint64_t cap = static_cast<uint64_t>(max_pieces >> depth);
    const double x = width * sqrt(factor * sqrt(largest_squared) / tolerance);
    if (!(x <= static_cast<double>(cap))) return cap;
    const uint64_t m = static_cast<uint64_t>(x);  // rounded up below
    return m < x ? m + 1 : m < 1 ? 1 : m;
}

// The largest squared length among n vectors; NaN wins.
inline double largest_squared(const vec2* v, uint64_t n) {
    double largest = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const double d = dot(v[i], v[i]);
        if (!(d <= largest)) largest = d;
    }
    return largest;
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

// Calls visit(start, width, chords) for the intervals of the curve through
// q[0..n) (3 ≤ n ≤ max_copied_points) in order, until it returns false.
// Depth first, left before right: a stack of second-difference polygons,
// each halving leaving its right half where it was and its left half on top.
template <typename Visit>
void for_each_interval(const vec2* q, uint64_t n, Visit visit) {
    const uint64_t k = n - 2;
    const double factor = static_cast<double>(n - 1) * static_cast<double>(n - 2) / 8;
    vec2 stack[max_halvings + 1][max_copied_points - 2];
    double start[max_halvings + 1];
    int depth[max_halvings + 1];
    for (uint64_t i = 0; i < k; ++i) stack[0][i] = q[i] - q[i + 1] * 2 + q[i + 2];
    start[0] = 0;
    depth[0] = 0;
    int top = 0;
    while (top >= 0) {
        const int level = depth[top];
        const double width = 1.0 / static_cast<double>(1 << level);
        const uint64_t m = chords_for(factor, largest_squared(stack[top], k), width, level);
        if (m > halve_above && level < max_halvings && k >= 2) {
            // A curve of degree 2 has one second difference: halving gains nothing.
            halve(stack[top], k, stack[top + 1]);
            depth[top + 1] = depth[top] = level + 1;
            start[top + 1] = start[top];
            start[top] += width / 2;
            ++top;
            continue;
        }
        if (!visit(start[top], width, m)) return;
        --top;
    }
}

// Pascal's triangle up to the largest degree copied, each entry exact.
struct binomial_table {
    double of[max_copied_points][max_copied_points];

    constexpr binomial_table() : of{} {
        for (uint64_t n = 0; n < max_copied_points; ++n) {
            of[n][0] = 1;
            for (uint64_t k = 1; k <= n; ++k) of[n][k] = of[n - 1][k - 1] + (k < n ? of[n - 1][k] : 0);
        }
    }
};
inline constexpr binomial_table binomials;

// The curve through q[0..n) in the power basis about q[0]: c[j] is
// binomial(d, j) times the j-th forward difference of the points.
struct power_basis {
    packed2 origin;
    packed2 c[max_copied_points];
    uint64_t degree;

    // False when Horner's rounding could exceed horner_rounding.
    bool set(const vec2* q, uint64_t n) {
        vec2 diff[max_copied_points];
        for (uint64_t i = 0; i < n; ++i) diff[i] = q[i];
        degree = n - 1;
        origin = packed(q[0]);
        double magnitude = 0;
        for (uint64_t j = 1; j <= degree; ++j) {
            for (uint64_t i = 0; i + j <= degree; ++i) diff[i] = diff[i + 1] - diff[i];
            c[j] = packed(diff[0] * binomials.of[degree][j]);
            magnitude += fabs(c[j][0]) + fabs(c[j][1]);
        }
        // Horner over 2d operations is at most 2d·u·Σ|c_j| off (u = 2^-53 < 1.2e-16).
        return 2 * static_cast<double>(degree) * magnitude * 1.2e-16 <= horner_rounding;
    }

    packed2 at(double t) const {
        const packed2 tt = splat(t);
        packed2 sum = c[degree];
        for (uint64_t j = degree - 1; j >= 1; --j) sum = sum * tt + c[j];
        return origin + sum * tt;
    }

    // at(t[i]) into out[i] for i < n, two points per step of Horner's loop
    // (its steps depend on each other; two chains keep the machine busy).
    void at_each(const double* t, uint64_t n, packed2* out) const {
        // Degrees up to 7, the common ones (every Catmull-Rom piece is cubic), with
        // Horner's loop unrolled.
        switch (degree) {
            case 2: return at_each_of_degree<2>(t, n, out);
            case 3: return at_each_of_degree<3>(t, n, out);
            case 4: return at_each_of_degree<4>(t, n, out);
            case 5: return at_each_of_degree<5>(t, n, out);
            case 6: return at_each_of_degree<6>(t, n, out);
            case 7: return at_each_of_degree<7>(t, n, out);
            default: break;
        }
        uint64_t i = 0;
        for (; i + 1 < n; i += 2) {
            const packed2 t0 = splat(t[i]), t1 = splat(t[i + 1]);
            packed2 sum0 = c[degree], sum1 = c[degree];
            for (uint64_t j = degree - 1; j >= 1; --j) {
                sum0 = sum0 * t0 + c[j];
                sum1 = sum1 * t1 + c[j];
            }
            out[i] = origin + sum0 * t0;
            out[i + 1] = origin + sum1 * t1;
        }
        if (i < n) out[i] = at(t[i]);
    }

    template <uint64_t D>
    void at_each_of_degree(const double* t, uint64_t n, packed2* out) const {
        for (uint64_t i = 0; i < n; ++i) {
            const packed2 tt = splat(t[i]);
            packed2 sum = c[D];
            for (uint64_t j = D - 1; j >= 1; --j) sum = sum * tt + c[j];
            out[i] = origin + sum * tt;
        }
    }
};

}  // namespace bezier_detail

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

// The chords of a curve too long to copy: equal pieces over the whole curve.
template <typename Points>
uint64_t long_bezier_chords(const Points& p, uint64_t n) {
    double largest = 0;
    for (uint64_t i = 2; i < n; ++i) {
        const vec2 d = p[i] - p[i - 1] * 2 + p[i - 2];
        if (!(dot(d, d) <= largest)) largest = dot(d, d);
    }
    const double nn = static_cast<double>(n);
    return bezier_detail::chords_for((nn - 1) * (nn - 2) / 8, largest, 1, 0);
}

// The number of chords the curve through `points` (n of them) is cut into.
template <typename Points>
uint64_t bezier_chords(const Points& points, uint64_t n) {
    if (n < 3) return n < 2 ? 0 : 1;
    if (n > bezier_detail::max_copied_points) return long_bezier_chords(points, n);
    vec2 q[bezier_detail::max_copied_points];
    for (uint64_t i = 0; i < n; ++i) q[i] = points[i];
    uint64_t chords = 0;
    bezier_detail::for_each_interval(q, n, [&](double, double, uint64_t m) {
        chords += m;
        return true;
    });
    return chords;
}

// Adds the curve's points after its first to `sink`; the last is the last
// control point itself.
template <typename Points>
void flatten_bezier(const Points& points, uint64_t n, path_sink& sink) {
    if (n < 2) return;
    if (n == 2) return sink.add(points[1]);
    if (n > bezier_detail::max_copied_points) {
        const uint64_t pieces = long_bezier_chords(points, n);
        for (uint64_t k = 1; k <= pieces && !sink.done(); ++k) {
            sink.add(k == pieces ? points[n - 1]
                                 : bezier_at(points, n, static_cast<double>(k) / static_cast<double>(pieces)));
        }
        return;
    }
    vec2 q[bezier_detail::max_copied_points];
    for (uint64_t i = 0; i < n; ++i) q[i] = points[i];
    bezier_detail::power_basis basis;
    const bool horner = basis.set(q, n);
    bezier_detail::for_each_interval(q, n, [&](double start, double width, uint64_t m) {
        const double end = start + width;  // both are multiples of 2^-max_halvings: exact
        const double step = width / static_cast<double>(m);
        // The interval's points go to the sink in runs of up to `run` points.
        constexpr uint64_t run = path_sink::max_run;
        double t[run];
        packed2 p[run];
        for (uint64_t k = 1; k <= m; k += run) {
            if (sink.done()) return false;
            const uint64_t count = m - k + 1 < run ? m - k + 1 : run;
            // Whole numbers below 2^53 count exactly in a double.
            double kk = static_cast<double>(k);
            for (uint64_t i = 0; i < count; ++i, kk += 1) t[i] = start + step * kk;
            const bool last = k + count > m;
            if (last) t[count - 1] = end;
            if (horner) {
                basis.at_each(t, count, p);
            } else {
                for (uint64_t i = 0; i < count; ++i) p[i] = packed(bezier_at(q, n, t[i]));
            }
            // The curve's last point is its last control point itself.
            if (last && end == 1) p[count - 1] = packed(q[n - 1]);
            sink.add_run(p, count);
        }
        return end != 1;
    });
}

}  // namespace zarn_play
