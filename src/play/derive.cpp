// Objects are derived in the order of their records: the combo walk and the
// timing cursor go forward with them, and each slider appends its path and
// its events where the previous one ended.
#include "play/derive.h"

#include <math.h>

#include "play/combos.h"
#include "play/limits.h"
#include "play/nested_events.h"
#include "play/path.h"
#include "play/slider_shape.h"
#include "play/summary.h"
#include "play/timing.h"
#include "zarn_rules.h"

namespace zarn_play {

namespace {

// Room left in a caller array.
template <typename T>
struct output {
    T* data;
    uint64_t capacity;
    uint64_t count = 0;

    T* next() const { return data == nullptr ? nullptr : data + count; }
    uint64_t room() const { return data == nullptr ? 0 : capacity - count; }
};

uint64_t saturating_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

// The declared length of a slider when it is one the slider can travel,
// else infinity: the path's own length then holds.
double declared_length(const zarn_slider& slider) {
    return slider.length > 0 && slider.length <= max_extent ? slider.length : INFINITY;
}

// How a slider moves with the timing in force and the map's settings.
slider_motion motion_of(const map_input& in, const zarn_hit_object& object, const zarn_slider& slider,
                        double length, const timing_in_force& timing, bool timed) {
    const double pixels_per_beat = 100 * in.slider_multiplier * timing.velocity;
    const double pixels_per_ms = pixels_per_beat / timing.beat_length;
    slider_motion m{object.time,
                    length / pixels_per_ms,
                    length,
                    pixels_per_beat / in.tick_rate,
                    pixels_per_ms * tick_end_gap_ms,
                    slider.slides < 1 ? 1 : slider.slides,
                    timed,
                    0};
    m.ticks = ticks_per_slide(m);
    return m;
}

// A slider's path, timing and events. False when its records are not
// usable; `combo` then stays as it is, else it gains all the slider's
// events, also those that did not fit.
bool derive_slider(const map_input& in, const zarn_hit_object& object, const timing_in_force& timing, bool timed,
                   zarn_derived_object& d, output<zarn_path_point>& path, output<zarn_slider_event>& events,
                   uint64_t& combo) {
    slider_shape shape;
    if (!shape_of(in, object, shape)) return false;
    const double target = declared_length(*shape.slider);
    const uint64_t room = path.room();
    path_sink sink(path.next(), room, target);
    // Without room for a point there is nothing to write and no events
    // (they are placed on the path): only a path's own length is needed.
    if (room != 0 || isinf(target)) flatten_path(shape, sink);
    const uint64_t points = sink.written();
    d.path_point_count = points;
    path.count += points;
    const slider_motion m = motion_of(in, object, *shape.slider, isinf(target) ? sink.distance() : target, timing, timed);
    d.length = m.length;
    d.span_duration = m.span_duration;
    d.duration = static_cast<double>(m.slides) * m.span_duration;
    d.end_time = object.time + d.duration;
    combo += event_count(m);
    if (points == 0) return true;
    const zarn_path_point* own = path.data + d.first_path_point;
    const zarn_path_point& end = m.slides % 2 == 1 ? own[points - 1] : own[0];
    d.end_x = end.x;
    d.end_y = end.y;
    const uint64_t written = write_events(m, own, points, events.next(), events.room());
    d.event_count = written;
    events.count += written;
    return true;
}

// One object into `d`; its figures go to the summary.
void derive_object(const map_input& in, const zarn_hit_object& object, const timing_table& timing,
                   combo_walk& combos, zarn_derived_object& d, output<zarn_path_point>& path,
                   output<zarn_slider_event>& events, summary_builder& summary) {
    const int32_t kind = zarn_object_kind(object.type);
    const combo_place place = combos.next(object);
    d.length = 0;
    d.span_duration = 0;
    d.first_path_point = path.count;
    d.path_point_count = 0;
    d.first_event = events.count;
    d.event_count = 0;
    d.end_x = object.x;
    d.end_y = object.y;
    d.kind = kind;
    d.combo = place.combo;
    d.combo_number = place.combo_number;
    d.colour_index = place.colour_index;
    for (uint8_t& byte : d.padding_) byte = 0;
    uint64_t combo = 1;
    if (!usable_time(object.time)) {
        // No timing, no slider; the end is not known either.
        d.beat_length = NAN, d.bpm = NAN, d.velocity = NAN;
        d.end_time = NAN, d.duration = NAN;
        d.timing_derived = false;
        return summary.add(kind, object.time, NAN, false, combo);
    }
    const timing_in_force t = timing.at(object.time);
    bool timed = !isnan(t.beat_length);
    d.beat_length = t.beat_length;
    d.bpm = 60000 / t.beat_length;
    d.velocity = t.velocity;
    d.end_time = object.time;
    d.duration = 0;
    if (kind == ZARN_KIND_SPINNER || kind == ZARN_KIND_HOLD) {
        d.end_time = object.end_time >= object.time ? object.end_time : object.time;
        d.duration = d.end_time - object.time;
    } else if (kind == ZARN_KIND_SLIDER && !derive_slider(in, object, t, timed, d, path, events, combo)) {
        d.end_time = NAN, d.duration = NAN, timed = false;
    }
    d.timing_derived = timed;
    summary.add(kind, object.time, d.end_time, timed, combo);
}

}  // namespace

void derive(const zarn_result* result, zarn_derived* derived) {
    if (result == nullptr || derived == nullptr) return;
    const map_input in = read_input(*result);
    const timing_table timing(in, derived->timing_states, derived->timing_states == nullptr ? 0 : derived->timing_states_count);
    output<zarn_path_point> path{derived->path_points, derived->path_points_count};
    output<zarn_slider_event> events{derived->events, derived->events_count};
    const uint64_t object_capacity = derived->objects == nullptr ? 0 : derived->objects_count;
    combo_walk combos(in.colour_count);
    summary_builder summary;
    const uint64_t stored = in.hit_objects.count < object_capacity ? in.hit_objects.count : object_capacity;
    for (uint64_t i = 0; i < stored; ++i) {
        derive_object(in, in.hit_objects[i], timing, combos, derived->objects[i], path, events, summary);
    }
    // Objects beyond the capacity still count in the summary; what they
    // would write is taken back.
    zarn_derived_object spare;
    for (uint64_t i = stored; i < in.hit_objects.count; ++i) {
        derive_object(in, in.hit_objects[i], timing, combos, spare, path, events, summary);
        path.count = spare.first_path_point, events.count = spare.first_event;
    }
    derived->timing_states_count = timing.count();
    derived->objects_count = stored;
    derived->path_points_count = path.count;
    derived->events_count = events.count;
    derived->summary = summary.finish(in, timing);
}

void sizes(const zarn_result* result, zarn_derived* derived, zarn_play_sizes* out) {
    if (result == nullptr || derived == nullptr || out == nullptr) return;
    const map_input in = read_input(*result);
    const timing_table timing(in, derived->timing_states, derived->timing_states == nullptr ? 0 : derived->timing_states_count);
    *out = {in.timing_points.count, in.hit_objects.count, 0, 0};
    for (uint64_t i = 0; i < in.hit_objects.count; ++i) {
        const zarn_hit_object& object = in.hit_objects[i];
        slider_shape shape;
        if (zarn_object_kind(object.type) != ZARN_KIND_SLIDER || !usable_time(object.time) ||
            !shape_of(in, object, shape)) {
            continue;
        }
        out->path_points = saturating_add(out->path_points, path_point_bound(shape));
        double length = declared_length(*shape.slider);
        if (isinf(length)) {
            // Only a slider without a usable length needs its path measured.
            path_sink measure(nullptr, 0, INFINITY);
            flatten_path(shape, measure);
            length = measure.distance();
        }
        const timing_in_force t = timing.at(object.time);
        out->events = saturating_add(out->events, event_count(motion_of(in, object, *shape.slider, length, t, !isnan(t.beat_length))));
    }
}

}  // namespace zarn_play
