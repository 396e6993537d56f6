// Geometric properties of slider paths on generated sliders, each a record
// filled by hand: arcs through their points, Bézier ends, Catmull-Rom
// through its points, the length reached, and the flattening checked
// against a dense evaluation of the true curve.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/play_run.h"

namespace {

using zarn_test::derivation;

struct xy {
    double x, y;
};

// A map of one slider at time 0 with 100 px per 500 ms beat.
struct one_slider {
    zarn_timing_point timing{0, 500, 4, 0, 0, 100, 1, {}, 0};
    zarn_hit_object object{};
    zarn_slider slider{};
    std::vector<zarn_curve_point> points;
    std::vector<zarn_curve_segment> segments;
    zarn_result result{};

    one_slider(uint8_t curve_type, xy head, const std::vector<xy>& rest, double length) {
        object.x = static_cast<float>(head.x);
        object.y = static_cast<float>(head.y);
        object.type = 2;
        object.slider_index = 0;
        object.new_combo = 1;
        for (const xy& p : rest) points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
        slider.point_count = static_cast<int32_t>(points.size());
        slider.slides = 1;
        slider.curve_type = curve_type;
        slider.length = length;
        result.slider_multiplier = 1;
        result.timing_points = &timing;
        result.timing_points_count = 1;
        result.hit_objects = &object;
        result.hit_objects_count = 1;
        result.sliders = &slider;
        result.sliders_count = 1;
        result.curve_points = points.data();
        result.curve_points_count = points.size();
    }
    void add_segment(uint8_t type, int32_t first, int32_t count) {
        zarn_curve_segment s{};
        s.curve_type = type;
        s.first_point = first;
        s.point_count = count;
        segments.push_back(s);
        slider.segment_count = static_cast<int32_t>(segments.size());
        result.curve_segments = segments.data();
        result.curve_segments_count = segments.size();
    }
};

double distance_to_path(const zarn_path_point* path, uint64_t n, xy p) {
    double best = INFINITY;
    for (uint64_t i = 0; i + 1 < n; ++i) {
        const double ax = path[i].x, ay = path[i].y, bx = path[i + 1].x, by = path[i + 1].y;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / len2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        best = std::fmin(best, std::hypot(p.x - (ax + t * dx), p.y - (ay + t * dy)));
    }
    if (n == 1) best = std::hypot(p.x - path[0].x, p.y - path[0].y);
    return best;
}

// De Casteljau, written out on its own for the check.
xy reference_bezier(std::vector<xy> q, double t) {
    for (size_t level = 1; level < q.size(); ++level)
        for (size_t i = 0; i + level < q.size(); ++i)
            q[i] = {q[i].x + (q[i + 1].x - q[i].x) * t, q[i].y + (q[i + 1].y - q[i].y) * t};
    return q[0];
}

// The slider's points as floats hold them.
std::vector<xy> stored(xy head, const std::vector<xy>& rest) {
    std::vector<xy> all{{static_cast<float>(head.x), static_cast<float>(head.y)}};
    for (const xy& p : rest) all.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return all;
}

std::vector<xy> random_points(std::mt19937_64& random, size_t n) {
    std::uniform_real_distribution<double> coordinate(0, 512);
    std::vector<xy> points(n);
    for (xy& p : points) p = {std::round(coordinate(random)), std::round(coordinate(random))};
    return points;
}

constexpr double slack = 1e-3;  // the float rounding of the stored points

TEST(play_geometry, arc_passes_through_its_three_points) {
    std::mt19937_64 random(1);
    for (int round = 0; round < 200; ++round) {
        const std::vector<xy> p = random_points(random, 3);
        const one_slider s('P', p[0], {p[1], p[2]}, 0);
        const derivation d(s.result);
        const zarn_derived_object& o = d.object(0);
        ASSERT_GE(o.path_point_count, 2u);
        for (const xy& q : p) EXPECT_LE(distance_to_path(d.path_of(0), o.path_point_count, q), 0.1 + slack) << round;
        EXPECT_NEAR(d.path_of(0)[o.path_point_count - 1].x, p[2].x, slack);
        EXPECT_NEAR(d.path_of(0)[o.path_point_count - 1].y, p[2].y, slack);
    }
}

TEST(play_geometry, arc_on_a_line_falls_back_to_the_bezier) {
    const one_slider s('P', {0, 0}, {{50, 0}, {100, 0}}, 0);
    const derivation d(s.result);
    EXPECT_NEAR(d.object(0).length, 100, 1e-9);
    EXPECT_NEAR(d.path_of(0)[d.object(0).path_point_count - 1].x, 100, slack);
}

TEST(play_geometry, bezier_within_tolerance_of_the_dense_curve_and_through_its_ends) {
    std::mt19937_64 random(2);
    for (int round = 0; round < 60; ++round) {
        const size_t n = 2 + (round * 7) % 40;  // beyond the 32 points halved on the stack, too
        const std::vector<xy> p = random_points(random, n);
        const one_slider s('B', p[0], std::vector<xy>(p.begin() + 1, p.end()), 0);
        const derivation d(s.result);
        const zarn_derived_object& o = d.object(0);
        const zarn_path_point* path = d.path_of(0);
        ASSERT_GE(o.path_point_count, 2u);
        EXPECT_EQ(path[0].x, static_cast<float>(p[0].x));
        EXPECT_NEAR(path[o.path_point_count - 1].x, p[n - 1].x, slack);
        EXPECT_NEAR(path[o.path_point_count - 1].y, p[n - 1].y, slack);
        const std::vector<xy> q = stored(p[0], std::vector<xy>(p.begin() + 1, p.end()));
        double worst = 0;
        for (int k = 0; k <= 1500; ++k)
            worst = std::fmax(worst, distance_to_path(path, o.path_point_count, reference_bezier(q, k / 1500.0)));
        EXPECT_LE(worst, 0.1 + slack) << "points " << n;
        EXPECT_LE(o.path_point_count, d.sizes.path_points);
    }
}

// Control points spread over 20000 px: the power basis of such a curve of
// high degree rounds too much, and its points come from the Bernstein
// weights instead; a small curve far from the origin keeps the power basis
// (its differences are small). Both within the tolerance all along.
TEST(play_geometry, bezier_far_out_and_widely_spread_within_tolerance) {
    std::mt19937_64 random(5);
    struct shape {
        double offset, spread;
        size_t n;
    };
    const shape shapes[] = {{-10000, 20000, 12}, {-10000, 20000, 32}, {-100000, 200000, 32}, {-100000, 200000, 24}, {100000, 400, 9}, {-100000, 300, 16}};
    for (const shape& sh : shapes) {
        std::uniform_real_distribution<double> coordinate(sh.offset, sh.offset + sh.spread);
        std::vector<xy> p(sh.n);
        for (xy& q : p) q = {std::round(coordinate(random)), std::round(coordinate(random))};
        const one_slider s('B', p[0], std::vector<xy>(p.begin() + 1, p.end()), 0);
        const derivation d(s.result);
        const zarn_derived_object& o = d.object(0);
        ASSERT_GE(o.path_point_count, 2u);
        const std::vector<xy> q = stored(p[0], std::vector<xy>(p.begin() + 1, p.end()));
        double worst = 0;
        for (int k = 0; k <= 3000; ++k)
            worst = std::fmax(worst, distance_to_path(d.path_of(0), o.path_point_count, reference_bezier(q, k / 3000.0)));
        // The stored floats are 2^-10 px apart at 20000 px and 2^-7 at 100000.
        EXPECT_LE(worst, 0.1 + std::fabs(sh.offset + sh.spread) * 1e-7) << sh.n << " points at " << sh.offset;
        EXPECT_LE(o.path_point_count, d.sizes.path_points);
    }
}

TEST(play_geometry, bezier_segments_start_and_end_at_their_end_points) {
    // B3 over the head and three points, then L to a fifth: the corner at
    // the shared point lies on the path, and the Bézier ends there.
    one_slider s('B', {0, 0}, {{100, 200}, {200, -100}, {300, 0}, {400, 100}}, 0);
    s.add_segment('B', 0, 3);
    s.add_segment('L', 2, 2);
    const derivation d(s.result);
    EXPECT_LE(distance_to_path(d.path_of(0), d.object(0).path_point_count, {300, 0}), 1e-9);
    const zarn_path_point& last = d.path_of(0)[d.object(0).path_point_count - 1];
    EXPECT_EQ(last.x, 400);
    EXPECT_EQ(last.y, 100);
}

TEST(play_geometry, catmull_rom_passes_through_its_points) {
    std::mt19937_64 random(3);
    for (int round = 0; round < 100; ++round) {
        const std::vector<xy> p = random_points(random, 2 + round % 8);
        const one_slider s('C', p[0], std::vector<xy>(p.begin() + 1, p.end()), 0);
        const derivation d(s.result);
        for (const xy& q : p) EXPECT_LE(distance_to_path(d.path_of(0), d.object(0).path_point_count, q), slack);
    }
}

TEST(play_geometry, last_distance_is_the_declared_length) {
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> length(1, 1500);
    const uint8_t types[] = {'L', 'P', 'B', 'C'};
    for (int round = 0; round < 400; ++round) {
        const std::vector<xy> p = random_points(random, 3 + round % 4);
        const double declared = length(random);
        const one_slider s(types[round % 4], p[0], std::vector<xy>(p.begin() + 1, p.end()), declared);
        const derivation d(s.result);
        const zarn_derived_object& o = d.object(0);
        const zarn_path_point* path = d.path_of(0);
        EXPECT_NEAR(path[o.path_point_count - 1].distance, declared, 0.01) << round;
        // The stored points agree with the distances they carry.
        double walked = 0;
        for (uint64_t i = 1; i < o.path_point_count; ++i)
            walked += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        EXPECT_NEAR(walked, declared, 0.01 + 1e-5 * declared) << round;
        EXPECT_LE(o.path_point_count, d.sizes.path_points);
    }
}

TEST(play_geometry, a_path_without_extent_stays_at_the_head) {
    const one_slider s('L', {10, 20}, {{10, 20}}, 50);
    const derivation d(s.result);
    EXPECT_EQ(d.object(0).path_point_count, 1u);
    EXPECT_EQ(d.object(0).end_x, 10);
    EXPECT_NEAR(d.object(0).end_time, 250, 1e-9);  // 50 px at 100 px per 500 ms
}

// A path array shorter than the path: the points that fit are those of the
// full derivation, bit for bit, and none is written at or beyond the room
// given (runs of points are written a whole run at a time when they fit).
// The sliders repeat points, so that runs hold steps of no length too.
TEST(play_geometry, a_short_path_array_holds_the_first_points_of_the_full_path) {
    std::mt19937_64 random(6);
    const uint8_t types[] = {'B', 'P', 'C', 'L'};
    for (int round = 0; round < 24; ++round) {
        std::vector<xy> p = random_points(random, 3 + round % 9);
        if (round % 3 == 0) p[2] = p[1];
        const one_slider s(types[round % 4], p[0], std::vector<xy>(p.begin() + 1, p.end()), round % 2 ? 0 : 700);
        const derivation full(s.result);
        const uint64_t n = full.object(0).path_point_count;
        for (uint64_t room : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{7}, uint64_t{16}, uint64_t{17}, n / 2, n - 1}) {
            if (room > n) continue;
            std::vector<zarn_path_point> path(room + 1);
            path[room] = {-1, -1, -1};
            std::vector<zarn_derived_object> objects(1);
            std::vector<zarn_slider_event> events(full.events.size());
            std::vector<zarn_timing_state> states(1);
            zarn_derived d{};
            d.timing_states = states.data();
            d.timing_states_count = states.size();
            d.objects = objects.data();
            d.objects_count = 1;
            d.path_points = path.data();
            d.path_points_count = room;
            d.events = events.data();
            d.events_count = events.size();
            zarn_play_v1()->derive(&s.result, &d);
            ASSERT_EQ(d.path_points_count, std::min(room, n)) << round << " room " << room;
            EXPECT_EQ(objects[0].path_point_count, d.path_points_count);
            for (uint64_t i = 0; i < d.path_points_count; ++i) {
                EXPECT_EQ(path[i].x, full.path_points[i].x) << round << " room " << room << " point " << i;
                EXPECT_EQ(path[i].y, full.path_points[i].y);
                EXPECT_EQ(path[i].distance, full.path_points[i].distance);
            }
            EXPECT_EQ(path[room].distance, -1) << round << " room " << room;
        }
    }
}

}  // namespace
