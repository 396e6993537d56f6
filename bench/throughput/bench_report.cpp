// The bench's printout: one row per configuration, the fast path share, the
// records, the memory, the targets and one summary line.
#include "bench_report.h"

#include <cinttypes>

namespace zarn_tool {

namespace {

// Indexed by measure_id, so the order of the labels must follow the enum.
constexpr const char* row_labels[measure_count] = {
    "engine, all sections",
    "baseline, all sections",
    "engine, [HitObjects] only",
    "general path, all sections",
    "general path, [HitObjects] only",
    "memchr line scan (floor)",
    "strtod parser, all sections",
    "derive alone (zarn_play)",
    "engine, all sections, then derive",
};

// Every size and throughput the bench prints: MB = 10^6 bytes, as zarn check
// and the Python and JavaScript benches count.
constexpr double megabyte = 1e6;

// Best times that are negative or zero count as not measured.
bool measured(const bench_measurements& m, measure_id id) { return m.seconds[id] > 0; }

double megabytes_per_second(const bench_measurements& m, measure_id id) {
    // Example: 50,000,000 bytes in 0.1 s gives 500 MB/s.
    return static_cast<double>(m.corpus.bytes) / megabyte / m.seconds[id];
}

// How many times faster `fast` is than `slow`; negative when either is missing.
double speedup(const bench_measurements& m, measure_id fast, measure_id slow) {
    if (!measured(m, fast) || !measured(m, slow)) return -1;
    // A ratio of times: slow 2.0 s over fast 0.5 s gives 4.0.
    return m.seconds[slow] / m.seconds[fast];
}

double fast_share(const parse_tally& tally) {
    // The share is taken over hit object lines that took either path; with none it is 0 rather
    // than a division by zero.
    const uint64_t lines = tally.fast_hit_objects + tally.slow_hit_objects;
    return lines == 0 ? 0 : static_cast<double>(tally.fast_hit_objects) / static_cast<double>(lines);
}

// Every row is throughput over the same bytes; "vs engine" divides it by
// the throughput of the engine with all sections.
void print_rows(const bench_measurements& m, FILE* out) {
    std::fprintf(out, "%-34s %10s %10s %10s\n", "", "MB/s", "ns/line", "vs engine");
    for (int id = 0; id < measure_count; ++id) {
        const measure_id row = static_cast<measure_id>(id);
        // The baseline row is left out completely when it was not timed; other rows without a time
        // print n/a.
        if (row == baseline_all && !measured(m, row)) continue;  // no --baseline
        if (!measured(m, row)) {
            std::fprintf(out, "%-34s %10s\n", row_labels[id], "n/a");
            continue;
        }
        // Time per line over every line of the corpus; a corpus with no lines prints 0.
        const double ns_per_line = m.corpus.lines == 0 ? 0 : m.seconds[id] * 1e9 / static_cast<double>(m.corpus.lines);
        // versus is this row's time over the engine's, so 1/versus is this row's throughput
        // relative to the engine. Example: row 0.2 s, engine 0.1 s gives versus 2 and prints
        // 0.500; the engine row prints 1.000. Without an engine time versus is -1 and 0 is
        // printed.
        const double versus = speedup(m, engine_all, row);
        std::fprintf(out, "%-34s %10.1f %10.2f %10.3f\n", row_labels[id], megabytes_per_second(m, row), ns_per_line,
                     versus > 0 ? 1 / versus : 0.0);
    }
}

void print_tally(const char* who, const parse_tally& t, FILE* out) {
    std::fprintf(out,
                 "%s: %" PRIu64 " hit objects, %" PRIu64 " sliders, %" PRIu64 " curve points, %" PRIu64
                 " curve segments, %" PRIu64 " timing points, %" PRIu64 " breaks, %" PRIu64 " colours; %" PRIu64
                 " dropped, %" PRIu64 " event lines ignored\n",
                 who, t.hit_objects, t.sliders, t.curve_points, t.curve_segments, t.timing_points, t.breaks,
                 t.combo_colours, t.dropped_records, t.ignored_event_lines);
}

void print_records(const bench_measurements& m, FILE* out) {
    print_tally("records (engine, all sections)", m.engine, out);
    // The tallies are compared only when the general-path build was loaded; its full tally is
    // printed only when it differs.
    if (m.general_loaded) {
        std::fprintf(out, "general-path build: %s\n",
                     m.engine.same_records(m.general) ? "same records and counters" : "DIFFERENT records or counters");
        if (!m.engine.same_records(m.general)) print_tally("records (general path)", m.general, out);
    } else {
        std::fprintf(out, "general-path build: not loaded (%s)\n", m.general_problem.c_str());
    }
    std::fprintf(out, "strtod parser: %zu hit objects, %zu timing points\n", m.plain_hit_objects,
                 m.plain_timing_points);
    std::fprintf(out, "fast path share of hit object lines: %.1f%% (%" PRIu64 " fast, %" PRIu64 " slow)\n",
                 100 * fast_share(m.engine), m.engine.fast_hit_objects, m.engine.slow_hit_objects);
}

void print_memory(const bench_measurements& m, FILE* out) {
    // KiB times 1024 gives bytes, then decimal MB: 51200 KiB prints as 52.4 MB.
    std::fprintf(out, "memory: peak resident %.1f MB; corpus %.2f MB + caller arrays %.2f MB = %.2f MB\n",
                 static_cast<double>(m.peak_resident_kib) * 1024.0 / megabyte,
                 static_cast<double>(m.corpus.bytes) / megabyte, static_cast<double>(m.caller_array_bytes) / megabyte,
                 static_cast<double>(m.corpus.bytes + m.caller_array_bytes) / megabyte);
}

// One claim whose measured value must reach needed to pass.
struct target {
    const char* claim;
    double value;  // negative when it could not be measured
    double needed;
    bool percent;
    bool meaningful;  // false when the parse was incomplete
};

int print_targets(const target* targets, int count, FILE* out) {
    int held = 0;
    std::fprintf(out, "targets:\n");
    for (int i = 0; i < count; ++i) {
        const target& t = targets[i];
        // A target passes only when its parse was complete, its value was measured and the value
        // reaches needed.
        const bool holds = t.meaningful && t.value >= 0 && t.value >= t.needed;
        // The bool adds 0 or 1 to the count of passing targets.
        held += holds;
        // An unmeasured value prints n/a and FAIL whatever its meaningful flag.
        if (t.value < 0) {
            std::fprintf(out, "  %-52s %8s  FAIL\n", t.claim, "n/a");
        } else if (t.percent) {
            std::fprintf(out, "  %-52s %7.1f%%  %s\n", t.claim, 100 * t.value, holds ? "PASS" : "FAIL");
        } else {
            std::fprintf(out, "  %-52s %7.2fx  %s\n", t.claim, t.value,
                         holds ? "PASS" : t.meaningful ? "FAIL" : "FAIL (incomplete parse)");
        }
    }
    return held;
}

}  // namespace

// The speed of a parse that stores less than the strtod parser keeps says
// little: until the engine reads everything, its speed targets do not hold.
bool engine_parses_everything(const bench_measurements& m) {
    // Only hit objects and timing points are weighed against what the strtod parser kept.
    const uint64_t engine_records = m.engine.hit_objects + m.engine.timing_points;
    const uint64_t plain_records = m.plain_hit_objects + m.plain_timing_points;
    // Passes at 99% or more, kept in integers by multiplying instead of dividing: 990 against 1000
    // gives 99000 >= 99000 and passes, 989 fails. With nothing kept by the strtod parser it always
    // passes.
    return engine_records * 100 >= plain_records * 99;
}

void print_report(const bench_measurements& m, FILE* out) {
    std::fprintf(out, "zarn bench: %s; %zu texts, %.2f MB, %zu lines; best of %d rounds; MB = 10^6 bytes\n",
                 m.source.c_str(), m.corpus.texts, static_cast<double>(m.corpus.bytes) / megabyte, m.corpus.lines,
                 m.rounds);
    std::fprintf(out, "engine: %s\n", m.engine_name.c_str());
    if (!m.baseline_name.empty()) std::fprintf(out, "baseline: %s\n", m.baseline_name.c_str());
    std::fprintf(out, "\n");
    print_rows(m, out);
    std::fprintf(out, "\n");
    print_records(m, out);
    print_memory(m, out);
    std::fprintf(out, "\n");

    // Decides whether the speed targets can pass; the fast share target ignores it.
    const bool complete = engine_parses_everything(m);
    if (!complete)
        std::fprintf(out, "note: the engine stores fewer hit objects and timing points than the strtod parser; "
                          "its speed targets cannot hold yet\n");
    const double versus_floor = speedup(m, engine_all, line_scan_floor);
    const double versus_strtod = speedup(m, engine_all, strtod_parser);
    const double versus_general = speedup(m, engine_hit_objects, general_hit_objects);
    const double share = fast_share(m.engine);
    const double versus_baseline = speedup(m, engine_all, baseline_all);
    // Parse time over derive time: parse 1.0 s and derive 0.6 s give 1.67, above the 1/0.7 ≈ 1.43
    // needed.
    const double parse_over_derive = speedup(m, derive_only, engine_all);
    // Time of parse plus derive over parse alone: 1.5 s over 1.0 s gives 1.5, and its inverse
    // 0.667 is the throughput ratio tested against 0.6; a missing value stays -1.
    const double both_over_parse = speedup(m, engine_all, engine_and_derive);
    const target targets[] = {
        {"derive alone <= 0.7x the parse's time (parse/derive >= 1.43)", parse_over_derive, 1 / 0.7, false, complete},
        {"parse and derive >= 0.6x the parse's MB/s", both_over_parse > 0 ? 1 / both_over_parse : -1, 0.6, false,
         complete},
        {"engine, all sections >= 0.4x the memchr floor", versus_floor, 0.4, false, complete},
        {"engine, all sections >= 10x the strtod parser", versus_strtod, 10, false, complete},
        {"fast paths >= 2x the general path on [HitObjects]", versus_general, 2, false, complete},
        {m.generated ? "fast path share >= 99% (generated corpus)" : "fast path share >= 99% (these files)", share,
         0.99, true, true},
        {"engine, all sections >= 1.5x the baseline", versus_baseline, 1.5, false, complete},
    };
    // The baseline target is shown only when a baseline was timed.
    const int count = static_cast<int>(sizeof targets / sizeof targets[0]) - (measured(m, baseline_all) ? 0 : 1);
    // Dropping the last element through count removes the baseline target only while it stays the
    // seventh and last.
    static_assert(sizeof targets / sizeof targets[0] == 7, "the baseline target stays last");
    // Counts only the targets shown, so the total matches count.
    const int held = print_targets(targets, count, out);

    // A ratio that could not be measured prints as -1 here.
    std::fprintf(out, "\nsummary: engine %.1f MB/s all sections, %.2fx floor, %.1fx strtod, %.2fx general on "
                      "[HitObjects], %.1f%% fast",
                 measured(m, engine_all) ? megabytes_per_second(m, engine_all) : 0.0, versus_floor, versus_strtod,
                 versus_general, 100 * share);
    if (measured(m, baseline_all)) std::fprintf(out, ", %.2fx baseline", versus_baseline);
    // Without a baseline the total is 6, as in "5/6 targets PASS".
    std::fprintf(out, "; %d/%d targets PASS\n", held, count);
}

}  // namespace zarn_tool
