// An independent reference of the timing and combo rules, written from
// docs/derived.md in the plainest way (a stable sort, a scan per object),
// compared with the library on the bench corpus and on irregular maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "corpus.h"
#include "support/play_run.h"

namespace {

using zarn_test::play_run;

// Expected values for one hit object, in hit object order. colour is -1 when the map has no combo
// colours.
struct reference_object {
    double beat_length, velocity, end_time;
    int32_t combo, number, colour;
};

// Recomputes timing and combo values for each hit object by scanning every timing point from the
// start. Slider lengths come from the library's own derivation d, so this checks the end time
// formula, not the path length.
std::vector<reference_object> reference(const zarn_result& r, const zarn_test::derivation& d) {
    // Timing points in time order, equal times in line order.
    std::vector<zarn_timing_point> points(r.timing_points, r.timing_points + r.timing_points_count);
    // Stable, so points at equal times keep line order, and the forward scan below lets the later
    // line win.
    std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.time < b.time; });
    // Only an uninherited point with a finite, positive beat length sets the beat. NaN, 0 and
    // negative values leave the previous one.
    auto sets_beat = [](const zarn_timing_point& p) { return p.uninherited && p.beat_length > 0 && std::isfinite(p.beat_length); };
    // Stays NaN when no point sets a beat. Objects before every beat-setting point take the first
    // one found.
    double first_beat = NAN;
    for (const auto& p : points)
        if (sets_beat(p)) {
            first_beat = p.beat_length;
            break;
        }
    // A missing or non-positive slider multiplier counts as 1.4.
    const double multiplier = r.slider_multiplier > 0 ? r.slider_multiplier : 1.4;
    std::vector<reference_object> out;
    int32_t combo = 0, number = 0;
    int64_t colour = 0;
    for (uint64_t i = 0; i < r.hit_objects_count; ++i) {
        const zarn_hit_object& o = r.hit_objects[i];
        double beat = first_beat, velocity = 1;
        for (const auto& p : points) {
            // Points at exactly the object's time still apply, since only later times stop the
            // scan.
            if (p.time > o.time) break;
            if (sets_beat(p)) beat = p.beat_length;
            // Every point, uninherited ones included, resets velocity to 1. An inherited point
            // with beat length -50 gives 2, -400 gives 0.25, -5000 clamps to 0.1 and -0.5 clamps
            // to 10. NaN, 0 and -0 fail the < 0 test and give 1.
            velocity = 1;
            if (!p.uninherited && p.beat_length < 0) velocity = std::clamp(-100 / p.beat_length, 0.1, 10.0);
        }
        // The first object always opens combo 0 with number 1, whatever its new combo flag. Its
        // colour starts at its own skip, while later new combos add 1 plus their skip.
        if (i == 0) {
            number = 1;
            colour = o.combo_skip;
        } else if (o.new_combo) {
            ++combo, number = 1, colour += 1 + o.combo_skip;
        } else {
            ++number;
        }
        double end = o.time;
        // Spinners and hold notes end at their end time, never before their start.
        if (!(o.type & 3) && (o.type & (8 | 128))) end = std::max(o.time, o.end_time);
        if ((o.type & 3) == 2) {
            const zarn_slider& s = r.sliders[o.slider_index];
            // Slides times length over (100 × multiplier × velocity) beats. For example, length
            // 140, multiplier 1.4, velocity 1, beat 500 and slides 2 give time + 1000.
            end = o.time + s.slides * d.object(i).length / (100 * multiplier * velocity) * beat;
        }
        const int32_t colours = static_cast<int32_t>(r.combo_colours_count);
        // Colour wraps over the count. For example, colour 4 with 3 colours gives index 1.
        out.push_back({beat, velocity, end, combo, number, colours == 0 ? -1 : static_cast<int32_t>(colour % colours)});
    }
    return out;
}

void expect_same_as_reference(const std::string& text, const std::string& name) {
    const play_run run(text);
    const std::vector<reference_object> expected = reference(run.result(), run.derived);
    for (size_t i = 0; i < expected.size(); ++i) {
        const zarn_derived_object& d = run.object(i);
        const reference_object& e = expected[i];
        // With no beat the end time is not compared, since a slider's would be NaN too.
        if (std::isnan(e.beat_length)) {
            ASSERT_TRUE(std::isnan(d.beat_length)) << name << " object " << i;
        } else {
            ASSERT_EQ(d.beat_length, e.beat_length) << name << " object " << i;
            // End times may differ by one part in a million plus 1e-6, while beat length, velocity
            // and the combo values must match exactly.
            ASSERT_NEAR(d.end_time, e.end_time, 1e-6 * std::fabs(e.end_time) + 1e-6) << name << " object " << i;
        }
        ASSERT_EQ(d.velocity, e.velocity) << name << " object " << i;
        ASSERT_EQ(d.combo, e.combo) << name << " object " << i;
        ASSERT_EQ(d.combo_number, e.number) << name << " object " << i;
        ASSERT_EQ(d.colour_index, e.colour) << name << " object " << i;
    }
}

TEST(play_reference, bench_corpus) {
    for (const auto& file : zarn_corpus::generate_corpus(zarn_corpus::default_seed, 1 << 20))
        expect_same_as_reference(file.text, file.name);
}

// Without room for path points the sliders are not flattened (but for
// those that take their path's length): every value but the paths, the
// events placed on them and the end positions is that of the full
// derivation.
void expect_same_without_paths(const std::string& text, const std::string& name) {
    const play_run run(text);
    const zarn_test::derivation& full = run.derived;
    std::vector<zarn_timing_state> states(full.timing_states.size());
    std::vector<zarn_derived_object> objects(full.objects.size());
    std::vector<zarn_slider_event> events(full.events.size());
    // The path point array is null with capacity 0, while states, objects and events get the full
    // run's sizes, so only the missing path room can change the outcome.
    zarn_derived d{states.data(), states.size(), objects.data(), objects.size(), nullptr, 0,
                   events.data(), events.size(), {}};
    zarn_play_v1()->derive(&run.result(), &d);
    ASSERT_EQ(d.objects_count, full.derived.objects_count) << name;
    EXPECT_EQ(d.path_points_count, 0u) << name;
    EXPECT_EQ(d.events_count, 0u) << name;
    for (uint64_t i = 0; i < d.objects_count; ++i) {
        const zarn_derived_object &a = objects[i], &b = full.object(i);
        const double got[] = {a.beat_length, a.velocity, a.end_time, a.duration, a.length, a.span_duration};
        const double want[] = {b.beat_length, b.velocity, b.end_time, b.duration, b.length, b.span_duration};
        // Compared exactly, with NaN accepted only against NaN, since NaN never equals itself.
        for (size_t k = 0; k < std::size(got); ++k)
            ASSERT_TRUE(got[k] == want[k] || (std::isnan(got[k]) && std::isnan(want[k])))
                << name << " object " << i << " value " << k << ": " << got[k] << " against " << want[k];
        ASSERT_EQ(a.timing_derived, b.timing_derived) << name << " object " << i;
    }
    EXPECT_EQ(d.summary.max_combo, full.derived.summary.max_combo) << name;
    EXPECT_EQ(d.summary.last_time, full.derived.summary.last_time) << name;
}

TEST(play_reference, bench_corpus_without_paths) {
    for (const auto& file : zarn_corpus::generate_corpus(zarn_corpus::default_seed, 1 << 20))
        expect_same_without_paths(file.text, file.name);
}

// Maps no editor writes: timing points out of order and at equal times,
// inherited lines with every kind of beat length, objects before the
// first point and out of order, colour skips everywhere, spinners.
std::string irregular_map(uint64_t seed) {
    // Seeded per call, so the same seed rebuilds the same map for both checks in the test below.
    std::mt19937_64 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
    std::string text = "osu file format v14\n[Difficulty]\n";
    if (below(2)) text += "SliderMultiplier:" + std::to_string(0.4 + below(30) / 10.0) + "\n";
    text += "[TimingPoints]\n";
    // Inherited lines draw from these, which cover the clamps, NaN, 0 and -0.
    const char* beats[] = {"500", "-50", "-400", "NaN", "300", "-0.5", "-5000", "0", "-0"};
    // Up to 11 points at only five distinct times (0 to 4000), so equal times are common. One
    // point in three is uninherited, with a beat from 200 to 599.
    for (int i = 0, n = below(12); i < n; ++i) {
        const int time = below(5) * 1000;
        const bool uninherited = below(3) == 0;
        text += std::to_string(time) + "," + (uninherited ? std::to_string(200 + below(400)) : beats[below(9)]) +
                ",4,0,0,100," + (uninherited ? "1" : "0") + ",0\n";
    }
    text += "[Colours]\n";
    for (int i = 0, n = below(4); i < n; ++i) text += "Combo" + std::to_string(i + 1) + " : 1,2,3\n";
    text += "[HitObjects]\n";
    for (int i = 0, n = 1 + below(30); i < n; ++i) {
        // Times from -500 to 5499, so some objects come before every point and the order is
        // random.
        const int time = below(6000) - 500;
        const int flags = below(2) * 4 + below(8) * 16;
        switch (below(3)) {
            case 0: text += "10,10," + std::to_string(time) + "," + std::to_string(1 + flags) + ",0\n"; break;
            case 1:
                text += "10,10," + std::to_string(time) + "," + std::to_string(2 + flags) + ",0,B|50:" +
                        std::to_string(below(300)) + "|200:10," + std::to_string(1 + below(3)) + "," +
                        std::to_string(below(3) * 70) + "\n";
                break;
            default:
                // End times run from 200 before the start to 2799 after it, so some spinners end
                // before they begin.
                text += "256,192," + std::to_string(time) + "," + std::to_string(8 + flags) + ",0," +
                        std::to_string(time + below(3000) - 200) + "\n";
        }
    }
    return text;
}

TEST(play_reference, irregular_maps) {
    for (uint64_t seed = 0; seed < 400; ++seed) {
        expect_same_as_reference(irregular_map(seed), "seed " + std::to_string(seed));
        // Their sliders of length 0 take their path's length.
        expect_same_without_paths(irregular_map(seed), "seed " + std::to_string(seed));
    }
}

}  // namespace
