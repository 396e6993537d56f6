// zarn lint on texts with many findings under many headers: every finding
// is placed in its line and section, so the cost per finding must not grow
// with the number of headers. The counters give findings per second for
// 1,000 to 100,000 findings; a flat rate is linear time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lint.h"
#include "result_storage.h"
#include "zarn.h"

namespace {

// A header line, then `count` times a section header and a rejected line.
std::string many_findings(int count) {
    std::string text = "osu file format v14\n";
    for (int i = 0; i < count; ++i) text += "[HitObjects]\nnot an object\n";
    return text;
}

void lint_many_findings(benchmark::State& state) {
    const std::string text = many_findings(static_cast<int>(state.range(0)));
    zarn_tool::result_storage storage(zarn_tool::text_extent::of(text));
    size_t findings = 0;
    for (auto _ : state) {
        zarn_result result = storage.fresh_result();
        const std::vector<zarn_tool::lint_finding> found =
            zarn_tool::diagnose(text, result, ZARN_PARSE_ALL_SECTIONS, false);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    if (findings != static_cast<size_t>(state.range(0))) state.SkipWithError("a finding was lost");
    state.counters["findings/s"] =
        benchmark::Counter(static_cast<double>(findings), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(lint_many_findings)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
