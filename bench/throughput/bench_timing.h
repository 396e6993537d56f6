// Wall-clock timing of passes over the corpus: the best of several rounds,
// each long enough that the clock's resolution does not matter.
#pragma once

#include <functional>
#include <vector>

namespace zarn_tool {

struct timing_plan {
    int rounds = 7;
    double min_round_seconds = 0.1;
};

// Seconds of one pass of each configuration, the best over the rounds; an
// empty pass is skipped and gets -1. Every round times all configurations
// in turn, so a busy spell of a shared machine hits them alike and the
// ratios between them hold. A first pass warms the caches and sizes the
// rounds.
std::vector<double> best_pass_seconds(const std::vector<std::function<void()>>& passes, const timing_plan& plan);

}  // namespace zarn_tool
