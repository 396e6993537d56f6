// The derived values (zarn_play.h) of every fuzz input: each array of the
// derivation allocated with exactly the capacity `sizes` asks for (or less),
// so that the address sanitizer stops any access beyond it, and every value
// finite where docs/derived.md says it is. Then the same records with odd
// values written over them, as a host might fill them by hand: only safety
// and the counts are checked there.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "report.h"
#include "zarn_play.h"
#include "zarn_play_fields.h"
#include "zarn_rules.h"

namespace zarn_fuzz {

// Odd records may ask for more than any host would allocate (2^31 slides,
// say); such a host gives less room, and derive fills what fits.
constexpr uint64_t most_elements = uint64_t{1} << 16;

// Arrays of exact capacities, freed on destruction.
class derived_run {
public:
    // `shrink` removes that many elements from the path and event capacities.
    derived_run(const zarn_result& result, uint64_t shrink = 0) {
        const zarn_play_api* api = zarn_play_v1();
        derived.timing_states = allocate<zarn_timing_state>(result.timing_points_count);
        derived.timing_states_count = result.timing_points_count;
        api->sizes(&result, &derived, &sizes);
        if (sizes.objects != result.hit_objects_count) fail("sizes: %llu objects", (unsigned long long)sizes.objects);
        derived.objects = allocate<zarn_derived_object>(sizes.objects);
        derived.objects_count = sizes.objects;
        exact = sizes.path_points <= most_elements && sizes.events <= most_elements;
        if (sizes.path_points > most_elements) sizes.path_points = most_elements;
        if (sizes.events > most_elements) sizes.events = most_elements;
        derived.path_points_count = sizes.path_points > shrink ? sizes.path_points - shrink : 0;
        derived.path_points = allocate<zarn_path_point>(derived.path_points_count);
        derived.events_count = sizes.events > shrink ? sizes.events - shrink : 0;
        derived.events = allocate<zarn_slider_event>(derived.events_count);
        capacities = derived;
        api->derive(&result, &derived);
#define ZARN_FUZZ_WITHIN(unused, name, element) \
    if (derived.name##_count > capacities.name##_count) fail("derive: " #name " beyond its capacity");
        ZARN_DERIVED_ARRAYS(ZARN_FUZZ_WITHIN, -)
#undef ZARN_FUZZ_WITHIN
    }
    derived_run(const derived_run&) = delete;
    derived_run& operator=(const derived_run&) = delete;
    ~derived_run() {
#define ZARN_FUZZ_FREE_DERIVED(unused, name, element) std::free(derived.name);
        ZARN_DERIVED_ARRAYS(ZARN_FUZZ_FREE_DERIVED, -)
#undef ZARN_FUZZ_FREE_DERIVED
    }

    zarn_derived derived{};
    zarn_derived capacities{};
    bool exact = true;  // the arrays have all the room asked for
    zarn_play_sizes sizes{};

private:
    template <typename T>
    static T* allocate(uint64_t count) {
        return count == 0 ? nullptr : static_cast<T*>(std::malloc(count * sizeof(T)));
    }
};

// What docs/derived.md promises for a result the engine wrote.
inline void check_derived(const zarn_result& result, const derived_run& run) {
    const zarn_derived& d = run.derived;
    if (d.path_points_count != run.capacities.path_points_count && d.path_points_count > run.sizes.path_points)
        fail("derive: more path points than sized");
    if (d.events_count != run.sizes.events) fail("derive: %llu events, sized %llu", (unsigned long long)d.events_count,
                                                 (unsigned long long)run.sizes.events);
    bool has_beat = false;
    for (uint64_t i = 0; i < d.objects_count; ++i) {
        const zarn_hit_object& o = result.hit_objects[i];
        const zarn_derived_object& x = d.objects[i];
        if (x.kind != zarn_object_kind(o.type)) fail("object %llu: kind %d", (unsigned long long)i, x.kind);
        if (!std::isfinite(x.velocity) || x.velocity < 0.1 || x.velocity > 10) fail("object %llu: velocity", (unsigned long long)i);
        if (x.combo_number < 1 || x.combo < 0) fail("object %llu: combo", (unsigned long long)i);
        if ((x.colour_index < 0) != (result.combo_colours_count == 0)) fail("object %llu: colour", (unsigned long long)i);
        if (std::isnan(x.beat_length) ? x.timing_derived != 0 : !(x.beat_length > 0))
            fail("object %llu: beat length", (unsigned long long)i);
        has_beat = has_beat || !std::isnan(x.beat_length);
        if (x.timing_derived) {
            if (!std::isfinite(x.bpm) || !std::isfinite(x.end_time) || !(x.duration >= 0) || !std::isfinite(x.duration))
                fail("object %llu: derived but not finite", (unsigned long long)i);
        } else if (x.kind != ZARN_KIND_SLIDER && !std::isfinite(x.end_time)) {
            fail("object %llu: end time of a circle, spinner or hold", (unsigned long long)i);
        }
        for (uint64_t p = 0; p < x.path_point_count; ++p) {
            const zarn_path_point& q = d.path_points[x.first_path_point + p];
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.distance) ||
                (p > 0 && q.distance < d.path_points[x.first_path_point + p - 1].distance))
                fail("object %llu: path point %llu", (unsigned long long)i, (unsigned long long)p);
        }
        for (uint64_t e = 0; e < x.event_count; ++e) {
            const zarn_slider_event& v = d.events[x.first_event + e];
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || (x.timing_derived && !std::isfinite(v.time)) ||
                v.kind < ZARN_EVENT_TICK || v.kind > ZARN_EVENT_TAIL)
                fail("object %llu: event %llu", (unsigned long long)i, (unsigned long long)e);
        }
    }
    const zarn_map_summary& s = d.summary;
    if (d.objects_count > 0 && (!std::isfinite(s.first_time) || !std::isfinite(s.last_time) || !(s.drain_time >= 0)))
        fail("summary: times");
    if (has_beat && (!std::isfinite(s.bpm_min) || !std::isfinite(s.bpm_max) || s.bpm_min > s.bpm_max))
        fail("summary: tempo");
    if (s.circles + s.sliders + s.spinners + s.holds != d.objects_count) fail("summary: kinds");
}

// The records of a result copied and overwritten with odd values chosen by
// the input's bytes: NaN, infinities, huge and negative numbers, indices out
// of range. The counts still describe the copies.
class odd_records {
public:
    odd_records(const zarn_result& source, const uint8_t* data, size_t size) : result(source) {
        copy(result.timing_points, result.timing_points_count, timing_points);
        copy(result.hit_objects, result.hit_objects_count, hit_objects);
        copy(result.sliders, result.sliders_count, sliders);
        copy(result.curve_segments, result.curve_segments_count, curve_segments);
        copy(result.curve_points, result.curve_points_count, curve_points);
        static const double odd[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, 0, -0.0, -1, 1e-300, 2147483648.0, 5e6};
        static const int32_t odd_int[] = {-1, 0, 1, INT32_MAX, INT32_MIN, 2, 1 << 20};
        for (size_t i = 0; i + 3 < size; i += 4) {
            const uint32_t which = data[i], index = data[i + 1] | (data[i + 2] << 8);
            const double v = odd[data[i + 3] % std::size(odd)];
            const int32_t n = odd_int[data[i + 3] % std::size(odd_int)];
            switch (which % 16) {
                case 0: if (!timing_points.empty()) timing_points[index % timing_points.size()].time = v; break;
                case 1: if (!timing_points.empty()) timing_points[index % timing_points.size()].beat_length = v; break;
                case 2: if (!hit_objects.empty()) hit_objects[index % hit_objects.size()].time = v; break;
                case 3: if (!hit_objects.empty()) hit_objects[index % hit_objects.size()].end_time = v; break;
                case 4: if (!hit_objects.empty()) hit_objects[index % hit_objects.size()].slider_index = n; break;
                case 5: if (!hit_objects.empty()) hit_objects[index % hit_objects.size()].x = static_cast<float>(v); break;
                case 6: if (!sliders.empty()) sliders[index % sliders.size()].length = v; break;
                case 7: if (!sliders.empty()) sliders[index % sliders.size()].slides = n; break;
                case 8: if (!sliders.empty()) sliders[index % sliders.size()].first_point = n; break;
                case 9: if (!sliders.empty()) sliders[index % sliders.size()].point_count = n; break;
                case 10: if (!sliders.empty()) sliders[index % sliders.size()].segment_count = n; break;
                case 11: if (!curve_points.empty()) curve_points[index % curve_points.size()].x = static_cast<float>(v); break;
                case 12: if (!curve_segments.empty()) curve_segments[index % curve_segments.size()].first_point = n; break;
                case 13: result.slider_multiplier = v; break;
                case 14: result.slider_tick_rate = v; break;
                default: if (!hit_objects.empty()) hit_objects[index % hit_objects.size()].type = n; break;
            }
        }
    }

    zarn_result result;

private:
    template <typename T>
    static void copy(T*& pointer, uint64_t count, std::vector<T>& storage) {
        storage.assign(pointer, pointer + (pointer == nullptr ? 0 : count));
        pointer = storage.empty() ? nullptr : storage.data();
    }

    std::vector<zarn_timing_point> timing_points;
    std::vector<zarn_hit_object> hit_objects;
    std::vector<zarn_slider> sliders;
    std::vector<zarn_curve_segment> curve_segments;
    std::vector<zarn_curve_point> curve_points;
};

// Derives the parse, its records with odd values, and both again with too
// little room for paths and events.
inline void check_derivation(const zarn_result& result, const uint8_t* data, size_t size) {
    {
        const derived_run exact(result);
        if (exact.exact) check_derived(result, exact);
    }
    { const derived_run short_of_room(result, 1 + size % 7); }
    const odd_records odd(result, data, size);
    { const derived_run exact(odd.result); }
    { const derived_run short_of_room(odd.result, 3); }
}

}  // namespace zarn_fuzz
