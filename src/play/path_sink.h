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

    void add(vec2 p) {
        if (done_) return;
        if (count_ == 0) return put(p);
        const vec2 step = p - last_;
        const double d = length(step);
        if (d == 0) return;  // a repeated point adds nothing to the polyline
        if (distance_ + d >= target_) {
            // The cut: the point where the path reaches the length.
            const double part = (target_ - distance_) / d;
            distance_ = target_;
            done_ = true;
            return put(last_ + step * part);
        }
        last_step_ = step;
        last_step_length_ = d;
        distance_ += d;
        put(p);
    }

    // Extends a path that ended short of its length, in the direction of its last step.
    void finish() {
        if (done_ || !(target_ > distance_) || target_ == INFINITY || last_step_length_ == 0) return;
        const vec2 end = last_ + last_step_ * ((target_ - distance_) / last_step_length_);
        distance_ = target_;
        done_ = true;
        put(end);
    }

    bool done() const { return done_; }
    uint64_t count() const { return count_; }
    uint64_t written() const { return count_ < capacity_ ? count_ : capacity_; }
    double distance() const { return distance_; }

private:
    void put(vec2 p) {
        if (count_ < capacity_) {
            out_[count_].x = static_cast<float>(p.x);
            out_[count_].y = static_cast<float>(p.y);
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
    vec2 last_{0, 0};
    vec2 last_step_{0, 0};
    double last_step_length_ = 0;  // 0 while the path has not left its head
    bool done_ = false;
};

}  // namespace zarn_play
