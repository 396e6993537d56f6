// Wall-clock timing of a pass over the corpus: the best of several rounds,
// each long enough that the clock's resolution does not matter.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace zarn_tool {

struct timing_plan {
    int rounds = 7;
    double min_round_seconds = 0.1;
};

// Seconds of one pass, the best over the rounds; the first, untimed-for-the-
// result pass warms the caches and sizes the rounds.
template <typename Pass>
double best_pass_seconds(Pass&& pass, const timing_plan& plan) {
    using clock = std::chrono::steady_clock;
    const auto run = [&pass](long repeats) {
        const clock::time_point start = clock::now();
        for (long i = 0; i < repeats; ++i) pass();
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    const double first = run(1);
    const long repeats =
        first > 0 ? std::clamp(static_cast<long>(std::ceil(plan.min_round_seconds / first)), 1L, 1000000L) : 1000;
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < plan.rounds; ++round) best = std::min(best, run(repeats) / static_cast<double>(repeats));
    return best;
}

}  // namespace zarn_tool
