#include "play/path.h"

#include "play/curve_arc.h"
#include "play/curve_bezier.h"

namespace zarn_play {

namespace {

// The cubic Bézier of the Catmull-Rom piece from list[i] to list[i + 1] of
// the segment [first, last]: the point before the first is the first
// itself, the point after the last is the last mirrored through it.
void catmull_piece(const control_list& list, uint64_t first, uint64_t last, uint64_t i, vec2 (&cubic)[4]) {
    const vec2 v1 = i > first ? list[i - 1] : list[i];
    const vec2 v2 = list[i];
    const vec2 v3 = list[i + 1];
    const vec2 v4 = i + 2 <= last ? list[i + 2] : v3 * 2 - v2;
    cubic[0] = v2;
    cubic[1] = v2 + (v3 - v1) * (1.0 / 6);
    cubic[2] = v3 - (v4 - v2) * (1.0 / 6);
    cubic[3] = v3;
}

// A Bézier segment is cut where a point repeats (a corner): each run
// between repeats is a curve of its own.
template <typename Piece>
void for_each_bezier_run(const control_list& list, const segment_range& r, Piece piece) {
    uint64_t start = r.first;
    for (uint64_t i = r.first + 1; i <= r.last; ++i) {
        if (same_point(list[i], list[i - 1])) {
            piece(start, i - start);
            start = i;
        }
    }
    piece(start, r.last + 1 - start);
}

bool arc_of(const control_list& list, const segment_range& r, circle_arc& arc) {
    return r.last - r.first == 2 && arc_through(list[r.first], list[r.first + 1], list[r.last], arc);
}

// The arc's points after its first, in runs; the last is the third point itself.
void add_arc(const circle_arc& arc, vec2 last, path_sink& sink) {
    arc_walk walk(arc);
    packed2 run[path_sink::max_run];
    for (uint64_t k = 1; k < arc.pieces && !sink.done();) {
        uint64_t count = 0;
        for (; count < path_sink::max_run && k < arc.pieces; ++count, ++k) run[count] = walk.next();
        sink.add_run(run, count);
    }
    sink.add(last);
}

void flatten_segment(const control_list& list, const segment_range& r, path_sink& sink) {
    sink.add(list[r.first]);
    circle_arc arc;
    switch (r.curve_type) {
        case 'P':
            if (arc_of(list, r, arc)) {
                add_arc(arc, list[r.last], sink);
                return;
            }
            [[fallthrough]];
        case 'B':
            for_each_bezier_run(list, r, [&](uint64_t start, uint64_t n) {
                if (!sink.done()) flatten_bezier(list_slice{&list, start}, n, sink);
            });
            return;
        case 'C':
            for (uint64_t i = r.first; i < r.last && !sink.done(); ++i) {
                vec2 cubic[4];
                catmull_piece(list, r.first, r.last, i, cubic);
                flatten_bezier(cubic, 4, sink);
            }
            return;
        default:  // 'L', and any letter the engine never stores
            for (uint64_t i = r.first + 1; i <= r.last && !sink.done(); ++i) sink.add(list[i]);
            return;
    }
}

uint64_t saturating_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

uint64_t segment_bound(const control_list& list, const segment_range& r) {
    circle_arc arc;
    uint64_t bound = 0;
    switch (r.curve_type) {
        case 'P':
            if (arc_of(list, r, arc)) return arc.pieces;
            [[fallthrough]];
        case 'B':
            for_each_bezier_run(list, r, [&](uint64_t start, uint64_t n) {
                bound = saturating_add(bound, bezier_chords(list_slice{&list, start}, n));
            });
            return bound;
        case 'C':
            for (uint64_t i = r.first; i < r.last; ++i) {
                vec2 cubic[4];
                catmull_piece(list, r.first, r.last, i, cubic);
                bound = saturating_add(bound, bezier_chords(cubic, 4));
            }
            return bound;
        default:
            return r.last - r.first;
    }
}

}  // namespace

void flatten_path(const slider_shape& shape, path_sink& sink) {
    sink.start(shape.list.head);
    segment_range r;
    for (uint64_t i = 0; i < shape.ranges() && !sink.done(); ++i) {
        if (shape.range(i, r)) flatten_segment(shape.list, r, sink);
    }
    sink.finish();
}

uint64_t path_point_bound(const slider_shape& shape) {
    uint64_t bound = 2;
    segment_range r;
    for (uint64_t i = 0; i < shape.ranges(); ++i) {
        // Each segment may begin away from where the one before ended.
        if (shape.range(i, r)) bound = saturating_add(bound, saturating_add(1, segment_bound(shape.list, r)));
    }
    return bound;
}

}  // namespace zarn_play
