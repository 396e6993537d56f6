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

}  // namespace zarn_play
