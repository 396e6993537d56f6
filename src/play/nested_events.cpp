#include "play/nested_events.h"

#include <math.h>

#include "play/position.h"

namespace zarn_play {

uint64_t ticks_per_slide(const slider_motion& m) {
    // Ticks sit at whole multiples of the tick distance that end short of
    // the slide's end by more than the gap.
    const double room = m.length - m.end_gap;
    if (!m.timed || !(room > 0) || !(m.tick_distance > 0)) return 0;
    // ceil(q) - 1, held at 0, without the cost of ceil: the whole part of q,
    // one less when q is a whole number above 0 (q may have rounded to 0).
    // From 2^52 on every double is whole, and the general form is taken.
    const double q = room / m.tick_distance;
    if (q < 0x1p52) {
        const uint64_t whole = static_cast<uint64_t>(q);
        return static_cast<double>(whole) == q && whole > 0 ? whole - 1 : whole;
    }
    const double ticks = ceil(q) - 1;
    return ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
}

uint64_t event_count(const slider_motion& m) {
    const uint64_t per_slide = m.ticks + 1;
    const uint64_t slides = static_cast<uint64_t>(m.slides);
    return per_slide > UINT64_MAX / slides ? UINT64_MAX : per_slide * slides;
}

namespace {

void set(zarn_slider_event& e, double time, vec2 at, int32_t kind, int64_t span) {
    e.time = time;
    e.x = static_cast<float>(at.x);
    e.y = static_cast<float>(at.y);
    e.kind = kind;
    e.span = static_cast<int32_t>(span);
}

// Writes up to its capacity and counts what it wrote.
struct bounded_writer {
    zarn_slider_event* out;
    uint64_t capacity;
    uint64_t count = 0;

    bool full() const { return count >= capacity; }
    void put(double time, vec2 at, int32_t kind, int64_t span) {
        if (!full()) set(out[count++], time, at, kind, span);
    }
};

// For a slider whose events all fit, the common case: no check per event.
struct open_writer {
    zarn_slider_event* out;
    uint64_t count = 0;

    static bool full() { return false; }
    void put(double time, vec2 at, int32_t kind, int64_t span) { set(out[count++], time, at, kind, span); }
};

// The first slide finds each tick's place on the path, in one walk.
template <typename Writer>
void first_slide_ticks(const slider_motion& m, const zarn_path_point* path, uint64_t n, double span_start, Writer& w) {
    path_walker walk(path, n);
    for (uint64_t k = 1; k <= m.ticks && !w.full(); ++k) {
        const double d = static_cast<double>(k) * m.tick_distance;
        w.put(span_start + d / m.length * m.span_duration, walk.at(d), ZARN_EVENT_TICK, 0);
    }
}

// A later slide passes the first slide's ticks, backward ones in the other
// order; it is reached only once those are written, and takes their places.
template <typename Writer>
void later_slide_ticks(const slider_motion& m, int64_t span, double span_start, Writer& w) {
    const zarn_slider_event* first = w.out;
    const bool forward = span % 2 == 0;
    for (uint64_t j = 0; j < m.ticks && !w.full(); ++j) {
        const uint64_t k = forward ? j + 1 : m.ticks - j;
        const double d = static_cast<double>(k) * m.tick_distance;
        const double travelled = forward ? d : m.length - d;
        w.put(span_start + travelled / m.length * m.span_duration, vec2{first[k - 1].x, first[k - 1].y},
              ZARN_EVENT_TICK, span);
    }
}

template <typename Writer>
uint64_t write_with(const slider_motion& m, const zarn_path_point* path, uint64_t n, Writer w) {
    const vec2 head{path[0].x, path[0].y};
    const vec2 end = point_at_distance(path, n, m.length);
    for (int64_t span = 0; span < m.slides && !w.full(); ++span) {
        const double span_start = m.start + static_cast<double>(span) * m.span_duration;
        if (span == 0) first_slide_ticks(m, path, n, span_start, w);
        else later_slide_ticks(m, span, span_start, w);
        const bool last = span + 1 == m.slides;
        // The tail's time is the slider's end time, reckoned the same way.
        const double at = last ? m.start + static_cast<double>(m.slides) * m.span_duration : span_start + m.span_duration;
        w.put(at, span % 2 == 0 ? end : head, last ? ZARN_EVENT_TAIL : ZARN_EVENT_REPEAT, span);
    }
    return w.count;
}

}  // namespace

uint64_t write_events(const slider_motion& m, const zarn_path_point* path, uint64_t n, zarn_slider_event* out,
                      uint64_t capacity) {
    if (event_count(m) <= capacity) return write_with(m, path, n, open_writer{out});
    return write_with(m, path, n, bounded_writer{out, capacity});
}

}  // namespace zarn_play
