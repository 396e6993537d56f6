// A point or a direction on the playfield, in double precision: curves are
// evaluated in doubles and rounded to the records' floats only when stored.
#pragma once

#include <math.h>

namespace zarn_play {

struct vec2 {
    double x;
    double y;
};

inline vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline vec2 operator*(vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double dot(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }
inline double cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }
inline double length(vec2 a) { return sqrt(a.x * a.x + a.y * a.y); }
inline bool same_point(vec2 a, vec2 b) { return a.x == b.x && a.y == b.y; }

// The same pair of doubles as one value of the compiler's generic vectors:
// the loops that make every point of a path (curve evaluation, the path's
// distances) work on x and y at once, in one register where the machine has
// one (SSE2, NEON, SIMD128) and as two scalars elsewhere. Each lane rounds
// exactly as the scalar operation would.
typedef double packed2 __attribute__((vector_size(16)));

inline packed2 packed(vec2 v) { return packed2{v.x, v.y}; }
inline vec2 unpacked(packed2 p) { return {p[0], p[1]}; }
inline packed2 splat(double s) { return packed2{s, s}; }
// The square roots of both lanes (one instruction where the compiler may
// leave errno alone, as it may in the play library).
inline packed2 sqrt2(packed2 a) { return packed2{sqrt(a[0]), sqrt(a[1])}; }
inline double length(packed2 a) {
    const packed2 squares = a * a;
    return sqrt(squares[0] + squares[1]);
}

}  // namespace zarn_play
