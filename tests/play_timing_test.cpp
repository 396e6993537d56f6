// The timing, end time and combo rules of docs/derived.md on small maps
// whose values were worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/play_run.h"
#include "zarn_rules.h"

namespace {

using zarn_test::play_run;

std::string map_text(const std::string& difficulty, const std::string& timing, const std::string& objects,
                     const std::string& colours = "") {
    return "osu file format v14\n\n[Difficulty]\n" + difficulty + "\n[TimingPoints]\n" + timing + "\n[Colours]\n" +
           colours + "\n[HitObjects]\n" + objects + "\n";
}

struct timing_case {
    const char* name;
    const char* difficulty;
    const char* timing;
    const char* objects;
    // Of the last object: beat length (NaN: none), velocity, end time.
    double beat_length;
    double velocity;
    double end_time;
};

const timing_case timing_cases[] = {
    {"inherited after uninherited at the same time sets the velocity", "SliderMultiplier:1.4",
     "0,500,4,0,0,100,1,0\n1000,400,4,0,0,100,1,0\n1000,-50,4,0,0,100,0,0", "0,0,1000,1,0", 400, 2, 1000},
    {"uninherited after inherited at the same time resets it", "SliderMultiplier:1.4",
     "0,500,4,0,0,100,1,0\n1000,-50,4,0,0,100,0,0\n1000,400,4,0,0,100,1,0", "0,0,1000,1,0", 400, 1, 1000},
    {"NaN beat length on an inherited line gives velocity 1", "SliderMultiplier:1.4",
     "0,500,4,0,0,100,1,0\n500,-50,4,0,0,100,0,0\n1000,NaN,4,0,0,100,0,0", "0,0,1000,1,0", 500, 1, 1000},
    {"positive beat length on an inherited line gives velocity 1 and keeps the beat", "SliderMultiplier:1.4",
     "0,500,4,0,0,100,1,0\n1000,300,4,0,0,100,0,0", "0,0,1000,1,0", 500, 1, 1000},
    {"object before the first timing point takes the first beat length", "SliderMultiplier:1.4",
     "1000,500,4,0,0,100,1,0", "0,0,0,1,0", 500, 1, 0},
    {"inherited point before the first uninherited one", "SliderMultiplier:1.4",
     "0,-50,4,0,0,100,0,0\n1000,500,4,0,0,100,1,0", "0,0,500,1,0", 500, 2, 500},
    {"unsorted timing points are taken in time order", "SliderMultiplier:1.4",
     "2000,250,4,0,0,100,1,0\n0,500,4,0,0,100,1,0", "0,0,1000,1,0", 500, 1, 1000},
    {"unsorted timing points, after the later one", "SliderMultiplier:1.4",
     "2000,250,4,0,0,100,1,0\n0,500,4,0,0,100,1,0", "0,0,2500,1,0", 250, 1, 2500},
    {"velocity held at 10 above", "SliderMultiplier:1.4", "0,500,4,0,0,100,1,0\n0,-5,4,0,0,100,0,0", "0,0,10,1,0",
     500, 10, 10},
    {"velocity held at 0.1 below", "SliderMultiplier:1.4", "0,500,4,0,0,100,1,0\n0,-2000,4,0,0,100,0,0",
     "0,0,10,1,0", 500, 0.1, 10},
    // 140 px at 1.4 × 100 px per beat is one beat of 500 ms.
    {"slider with the map's multiplier", "SliderMultiplier:1.4", "0,500,4,0,0,100,1,0",
     "0,0,1000,2,0,L|200:0,1,140", 500, 1, 1500},
    {"a map without SliderMultiplier uses 1.4", "HPDrainRate:5", "0,500,4,0,0,100,1,0",
     "0,0,1000,2,0,L|200:0,1,140", 500, 1, 1500},
    // 560 px per beat: 140 px is a quarter beat, 125 ms, twice.
    {"slider multiplier 2.8 and velocity 2 make it four times as fast", "SliderMultiplier:2.8",
     "0,500,4,0,0,100,1,0\n0,-50,4,0,0,100,0,0", "0,0,1000,2,0,L|200:0,2,140", 500, 2, 1250},
    // No length: the path's own 100 px, 100/140 of a beat.
    {"zero-length slider takes its path's length", "SliderMultiplier:1.4", "0,500,4,0,0,100,1,0",
     "0,0,1000,2,0,L|100:0,1,0", 500, 1, 1000 + 100.0 / 140 * 500},
    {"a map without beat length leaves a slider without end time", "SliderMultiplier:1.4", "0,-50,4,0,0,100,0,0",
     "0,0,1000,2,0,L|100:0,1,100", NAN, 2, NAN},
    {"spinner ends at its end time", "SliderMultiplier:1.4", "0,500,4,0,0,100,1,0", "256,192,1000,12,0,3000", 500,
     1, 3000},
};

class timing_table_test : public testing::TestWithParam<timing_case> {};

TEST_P(timing_table_test, last_object_as_computed_by_hand) {
    const timing_case& c = GetParam();
    const play_run run(map_text(c.difficulty, c.timing, c.objects));
    ASSERT_GE(run.result().hit_objects_count, 1u) << c.name;
    const size_t last = run.result().hit_objects_count - 1;
    const zarn_derived_object& d = run.object(last);
    if (std::isnan(c.beat_length)) {
        EXPECT_TRUE(std::isnan(d.beat_length)) << c.name;
        EXPECT_TRUE(std::isnan(d.bpm)) << c.name;
        EXPECT_EQ(d.timing_derived, 0) << c.name;
        EXPECT_EQ(run.derived.derived.summary.underived, 1u) << c.name;
    } else {
        EXPECT_DOUBLE_EQ(d.beat_length, c.beat_length) << c.name;
        EXPECT_DOUBLE_EQ(d.bpm, 60000 / c.beat_length) << c.name;
        EXPECT_EQ(d.timing_derived, 1) << c.name;
    }
    EXPECT_DOUBLE_EQ(d.velocity, c.velocity) << c.name;
    if (std::isnan(c.end_time)) {
        EXPECT_TRUE(std::isnan(d.end_time)) << c.name;
    } else {
        EXPECT_NEAR(d.end_time, c.end_time, 1e-9) << c.name;
        EXPECT_NEAR(d.duration, c.end_time - run.result().hit_objects[last].time, 1e-9) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(hand_computed, timing_table_test, testing::ValuesIn(timing_cases));

struct combo_expectation {
    int32_t combo, number, colour;
};

TEST(play_combos, colour_skips_and_spinners) {
    // Three colours. Type 21 = circle + new combo + skip 1; 37 = skip 2; the
    // spinner (12) starts a combo, and the engine starts one after it.
    const play_run run(map_text("SliderMultiplier:1.4", "0,500,4,0,0,100,1,0",
                                "0,0,1000,21,0\n0,0,1100,1,0\n0,0,1200,37,0\n256,192,1300,12,0,1500\n"
                                "0,0,1600,1,0\n0,0,1700,1,0\n0,0,1800,2,0,L|10:0,1,10\n0,0,2000,5,0",
                                "Combo1 : 255,0,0\nCombo2 : 0,255,0\nCombo3 : 0,0,255"));
    const combo_expectation expected[] = {
        {0, 1, 1},  // the first object's colour is its own skip
        {0, 2, 1},
        {1, 1, 1},  // 1 + 1 + 2 = 4, modulo 3
        {2, 1, 2},  // the spinner: 4 + 1
        {3, 1, 0},  // after the spinner: 5 + 1 = 6
        {3, 2, 0},
        {3, 3, 0},
        {4, 1, 1},
    };
    ASSERT_EQ(run.result().hit_objects_count, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(run.object(i).combo, expected[i].combo) << i;
        EXPECT_EQ(run.object(i).combo_number, expected[i].number) << i;
        EXPECT_EQ(run.object(i).colour_index, expected[i].colour) << i;
    }
    EXPECT_EQ(run.object(3).kind, ZARN_KIND_SPINNER);
    // Seven objects of one point each and a slider with its tail.
    EXPECT_EQ(run.derived.derived.summary.max_combo, 9u);
}

TEST(play_combos, no_colours_gives_minus_one) {
    const play_run run(map_text("SliderMultiplier:1.4", "0,500,4,0,0,100,1,0", "0,0,1000,5,0\n0,0,1100,5,0"));
    EXPECT_EQ(run.object(0).colour_index, -1);
    EXPECT_EQ(run.object(1).colour_index, -1);
    EXPECT_EQ(run.object(1).combo, 1);
}

TEST(play_events, ticks_repeats_and_tail) {
    // 280 px at 140 px per beat of 500 ms: one slide of 1000 ms, tick rate 2
    // puts a tick every 70 px (250 ms); the one at 280 px is the end itself.
    const play_run run(map_text("SliderMultiplier:1.4\nSliderTickRate:2", "0,500,4,0,0,100,1,0",
                                "0,0,1000,2,0,L|400:0,2,280"));
    const zarn_derived_object& d = run.object(0);
    ASSERT_EQ(d.event_count, 8u);
    const double times[] = {1250, 1500, 1750, 2000, 2250, 2500, 2750, 3000};
    const double xs[] = {70, 140, 210, 280, 210, 140, 70, 0};
    const int32_t kinds[] = {1, 1, 1, 2, 1, 1, 1, 3};
    for (size_t i = 0; i < 8; ++i) {
        const zarn_slider_event& e = run.derived.events_of(0)[i];
        EXPECT_NEAR(e.time, times[i], 1e-9) << i;
        EXPECT_NEAR(e.x, xs[i], 1e-3) << i;
        EXPECT_EQ(e.kind, kinds[i]) << i;
    }
    EXPECT_NEAR(d.end_time, 3000, 1e-9);
    EXPECT_EQ(d.end_x, 0);  // two slides end at the head
    EXPECT_EQ(run.derived.derived.summary.max_combo, 9u);
    // The ball at 1250 ms, 1500 ms into the return and after the end.
    const zarn_play_api* api = zarn_play_v1();
    zarn_position p{};
    ASSERT_EQ(api->position_at(&run.result(), &run.derived.derived, 0, 1250, &p), 1);
    EXPECT_NEAR(p.x, 70, 1e-3);
    ASSERT_EQ(api->position_at(&run.result(), &run.derived.derived, 0, 2500, &p), 1);
    EXPECT_NEAR(p.x, 140, 1e-3);
    ASSERT_EQ(api->position_at(&run.result(), &run.derived.derived, 0, 9000, &p), 1);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_EQ(api->position_at(&run.result(), &run.derived.derived, 1, 9000, &p), 0);
}

TEST(play_events, tick_within_ten_ms_of_the_end_is_dropped) {
    // Tick every 140 px at 140 px per 500 ms; 145 px leaves 5 px (18 ms) after
    // the tick at 140, kept; 142 px leaves 2 px (7 ms), dropped.
    const play_run kept(map_text("SliderMultiplier:1.4", "0,500,4,0,0,100,1,0", "0,0,0,2,0,L|400:0,1,145"));
    EXPECT_EQ(kept.object(0).event_count, 2u);
    const play_run dropped(map_text("SliderMultiplier:1.4", "0,500,4,0,0,100,1,0", "0,0,0,2,0,L|400:0,1,142"));
    EXPECT_EQ(dropped.object(0).event_count, 1u);
}

TEST(play_events, tick_exactly_ten_ms_short_of_the_end_is_dropped) {
    // 160 px per beat of 640 ms: 0.25 px per ms, so 10 ms is 2.5 px, and a
    // tick every 160 px. At 322.5 px the tick at 320 px is exactly 10 ms
    // short of the end: not more than that, dropped. At 322.6 px it is kept.
    const struct {
        const char* object;
        uint64_t events;
    } cases[] = {{"0,0,0,2,0,L|400:0,1,322.5", 2}, {"0,0,0,2,0,L|400:0,1,322.6", 3}};
    for (const auto& c : cases) {
        const play_run run(map_text("SliderMultiplier:1.6", "0,640,4,0,0,100,1,0", c.object));
        EXPECT_EQ(run.object(0).event_count, c.events) << c.object;
    }
}

TEST(play_events, ticks_on_paths_with_unevenly_spread_points) {
    // 400 px along x, then 40 px up; its points crowded after the ticks, at
    // the start, or none between. Ticks every 100 px (100 px per beat of
    // 1000 ms) lie at (100, 0) ... (400, 0) whatever points lie around them:
    // a tick placed between the wrong two points would leave the line.
    std::string crowded_start = "L";
    for (int x = 1; x <= 20; ++x) crowded_start += "|" + std::to_string(x) + ":0";
    crowded_start += "|400:0|400:40";
    const std::string paths[] = {"L|400:0|400:10|400:20|400:30|400:40", crowded_start, "L|400:0|400:40"};
    for (const std::string& path : paths) {
        const play_run run(map_text("SliderMultiplier:1", "0,1000,4,0,0,100,1,0", "0,0,0,2,0," + path + ",1,440"));
        ASSERT_EQ(run.object(0).event_count, 5u) << path;
        for (size_t k = 0; k < 4; ++k) {
            const zarn_slider_event& e = run.derived.events_of(0)[k];
            EXPECT_EQ(e.kind, ZARN_EVENT_TICK) << path;
            EXPECT_NEAR(e.x, 100.0 * static_cast<double>(k + 1), 1e-3) << path << " tick " << k;
            EXPECT_NEAR(e.y, 0, 1e-3) << path << " tick " << k;
            EXPECT_NEAR(e.time, 1000.0 * static_cast<double>(k + 1), 1e-9) << path << " tick " << k;
        }
    }
}

TEST(play_summary, span_drain_and_tempo) {
    // 200 BPM from 0, 120 BPM from 4000 to the end at 10000 (6 s against 4 s).
    const play_run run(map_text("SliderMultiplier:1.4", "0,300,4,0,0,100,1,0\n4000,500,4,0,0,100,1,0",
                                "0,0,0,5,0\n0,0,2000,1,0\n256,192,9000,12,0,10000") +
                       "");
    const zarn_map_summary& s = run.derived.derived.summary;
    EXPECT_EQ(s.first_time, 0);
    EXPECT_EQ(s.last_time, 10000);
    EXPECT_EQ(s.drain_time, 10000);
    EXPECT_DOUBLE_EQ(s.bpm_min, 120);
    EXPECT_DOUBLE_EQ(s.bpm_max, 200);
    EXPECT_DOUBLE_EQ(s.bpm_main, 120);
    EXPECT_EQ(s.circles, 2u);
    EXPECT_EQ(s.spinners, 1u);
}

TEST(play_summary, breaks_leave_the_drain_time) {
    const std::string text = "osu file format v14\n\n[Events]\n2,3000,5000\n2,9000,12000\n[TimingPoints]\n"
                             "0,500,4,0,0,100,1,0\n[HitObjects]\n0,0,1000,5,0\n0,0,10000,1,0\n";
    const play_run run(text);
    EXPECT_EQ(run.derived.derived.summary.drain_time, 9000 - 2000 - 1000);
}

}  // namespace
