// Interleaved best-of-N timing.
#include "bench_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace zarn_tool {

namespace {

// Runs the pass repeats times back to back under steady_clock, which never goes backwards, and
// returns the total seconds.
double seconds_of(const std::function<void()>& pass, long repeats) {
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    for (long i = 0; i < repeats; ++i) pass();
    return std::chrono::duration<double>(clock::now() - start).count();
}

long repeats_for(double one_pass, const timing_plan& plan) {
    // A pass too fast for the clock to register gets 1000 repeats.
    if (one_pass <= 0) return 1000;
    // Example: a pass of 0.003 s with a 0.1 s round gives ceil(33.3) = 34 repeats, kept between 1
    // and 1,000,000.
    return std::clamp(static_cast<long>(std::ceil(plan.min_round_seconds / one_pass)), 1L, 1000000L);
}

}  // namespace

std::vector<double> best_pass_seconds(const std::vector<std::function<void()>>& passes, const timing_plan& plan) {
    std::vector<long> repeats(passes.size(), 0);
    std::vector<double> best(passes.size(), -1);
    for (size_t i = 0; i < passes.size(); ++i) {
        // An empty function keeps best -1 and is never run.
        if (!passes[i]) continue;
        // The single warm-up pass is timed only to size the repeats; best starts at infinity so
        // the first round replaces it.
        repeats[i] = repeats_for(seconds_of(passes[i], 1), plan);
        best[i] = std::numeric_limits<double>::infinity();
    }
    for (int round = 0; round < plan.rounds; ++round) {
        for (size_t i = 0; i < passes.size(); ++i) {
            if (!passes[i]) continue;
            // A round's time divided by its repeats is the time of one pass; the smallest over the
            // rounds is kept.
            best[i] = std::min(best[i], seconds_of(passes[i], repeats[i]) / static_cast<double>(repeats[i]));
        }
    }
    return best;
}

}  // namespace zarn_tool
