// Where a flattened path goes, point by point: the polyline with its
// distances, cut where it reaches the slider's length and extended along
// its last direction when it ends short of it. Without storage it only
// measures (the count and the distance), so that sizing and deriving take
// the same steps.
#pragma once

#include <stdint.h>

#include "play/vec2.h"
#include "zarn_play.h"

namespace zarn_play {

class path_sink {
public:
    // `target`: the length to cut or extend to; infinity to keep the path as it is.
    path_sink(zarn_path_point* out, uint64_t capacity, double target)
        : out_(out), capacity_(out == nullptr ? 0 : capacity), target_(target) {}

    // The path's first point, its head; every later one comes through add.
    void start(vec2 p) { put(packed(p)); }

    void add(vec2 p) { add(packed(p)); }
    void add(packed2 p) {
        if (done_) return;
        const packed2 step = p - last_;
        const double d = length(step);
        if (d == 0) return;  // a repeated point adds nothing to the polyline
        if (distance_ + d >= target_) {
            // The cut: the point where the path reaches the length.
            const double part = (target_ - distance_) / d;
            distance_ = target_;
            done_ = true;
            return put(last_ + step * splat(part));
        }
        last_step_ = step;
        last_step_length_ = d;
        distance_ += d;
        put(p);
    }

    // The points p[0..n) added one after another, as add does; n is at
    // most max_run. A run that fits the array and stays short of the length
    // takes the quick loops: the step lengths first, two at a time, then
    // the distances and the records.
    static constexpr uint64_t max_run = 16;
    void add_run(const packed2* p, uint64_t n) {
        uint64_t i = 0;
        if (!done_ && count_ < capacity_ && capacity_ - count_ >= n) {
            double d[max_run];
            step_lengths(p, n, d);
            zarn_path_point* out = out_ + count_;
            double distance = distance_;
            // A repeated point, the cut and NaN are left to add.
            for (; i < n && d[i] != 0 && distance + d[i] < target_; ++i) {
                distance += d[i];
                out[i].x = static_cast<float>(p[i][0]);
                out[i].y = static_cast<float>(p[i][1]);
                out[i].distance = distance;
            }
            if (i != 0) {
                count_ += i;
                distance_ = distance;
                last_step_ = p[i - 1] - (i == 1 ? last_ : p[i - 2]);
                last_step_length_ = d[i - 1];
                last_ = p[i - 1];
            }
        }
        for (; i < n; ++i) add(p[i]);
    }

    // Extends a path that ended short of its length, in the direction of its last step.
    void finish() {
        if (done_ || !(target_ > distance_) || target_ == INFINITY || last_step_length_ == 0) return;
        const packed2 end = last_ + last_step_ * splat((target_ - distance_) / last_step_length_);
        distance_ = target_;
        done_ = true;
        put(end);
    }

    bool done() const { return done_; }
    uint64_t count() const { return count_; }
    uint64_t written() const { return count_ < capacity_ ? count_ : capacity_; }
    double distance() const { return distance_; }

private:
    // d[i]: the length of the step to p[i], each as length() gives it.
    void step_lengths(const packed2* p, uint64_t n, double* d) const {
        packed2 before = last_;
        uint64_t i = 0;
        for (; i + 1 < n; i += 2) {
            const packed2 s0 = p[i] - before, s1 = p[i + 1] - p[i];
            const packed2 q0 = s0 * s0, q1 = s1 * s1;
            const packed2 x2 = packed2{q0[0], q1[0]}, y2 = packed2{q0[1], q1[1]};
            const packed2 both = sqrt2(x2 + y2);
            d[i] = both[0];
            d[i + 1] = both[1];
            before = p[i + 1];
        }
        if (i < n) d[i] = length(p[i] - before);
    }

    void put(packed2 p) {
        if (count_ < capacity_) {
            out_[count_].x = static_cast<float>(p[0]);
            out_[count_].y = static_cast<float>(p[1]);
            out_[count_].distance = distance_;
        }
        ++count_;
        last_ = p;
    }

    zarn_path_point* out_;
    uint64_t capacity_;
    double target_;
    uint64_t count_ = 0;
    double distance_ = 0;
    packed2 last_{0, 0};
    packed2 last_step_{0, 0};
    double last_step_length_ = 0;  // 0 while the path has not left its head
    bool done_ = false;
};

}  // namespace zarn_play
