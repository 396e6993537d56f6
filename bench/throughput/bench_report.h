// Everything one bench run measured, and how it is printed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "bench_engine.h"
#include "bench_inputs.h"

namespace zarn_tool {

enum measure_id {
    engine_all,
    baseline_all,  // another engine library, with --baseline; timed next to engine_all in every round
    engine_hit_objects,
    general_all,
    general_hit_objects,
    line_scan_floor,
    strtod_parser,
    derive_only,        // the derived values (zarn_play.h) of results parsed beforehand
    engine_and_derive,  // parse then derive, text by text
    measure_count,
};

struct bench_measurements {
    std::string source;            // what was parsed, in words
    bool generated = false;        // the generated corpus (the fast-share target applies to it)
    corpus_figures corpus;
    int rounds = 0;
    double seconds[measure_count]; // best seconds per pass; negative when not measured
    parse_tally engine;            // all sections, fast paths on
    parse_tally general;           // all sections, general-path build
    bool general_loaded = false;
    std::string engine_name;       // the library the engine rows come from
    std::string general_problem;
    std::string baseline_name;     // empty without --baseline
    size_t plain_hit_objects = 0;  // what the strtod parser kept
    size_t plain_timing_points = 0;
    size_t caller_array_bytes = 0;
    long peak_resident_kib = 0;
};

void print_report(const bench_measurements& m, FILE* out);

}  // namespace zarn_tool
