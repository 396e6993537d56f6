// The engine as the bench calls it: through zarn_engine_v2()->parse, either
// linked in or loaded from a shared library, with caller arrays that are
// allocated once and handed over again before every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "result_storage.h"
#include "zarn.h"

namespace zarn_tool {

// The caller arrays of the bench, sized once so that the largest text fits.
result_storage bench_storage(const corpus_figures& figures);

// The parse entry of the engine linked into this program.
zarn_parse_fn linked_engine();

// The parse entry of an engine library loaded at run time; null with the
// reason in `problem` when the library or its export cannot be found.
zarn_parse_fn load_engine_library(const std::string& path, std::string& problem);

// What one configuration produced over the whole corpus.
struct parse_tally {
    uint64_t hit_objects = 0;
    uint64_t sliders = 0;
    uint64_t curve_segments = 0;
    uint64_t curve_points = 0;
    uint64_t timing_points = 0;
    uint64_t breaks = 0;
    uint64_t combo_colours = 0;
    uint64_t fast_hit_objects = 0;
    uint64_t slow_hit_objects = 0;
    uint64_t dropped_records = 0;
    uint64_t ignored_event_lines = 0;

    bool same_records(const parse_tally& other) const;
};

// Parses every text once into a fresh record and adds up what came out.
parse_tally tally_corpus(zarn_parse_fn parse, uint32_t flags, const std::vector<bench_text>& texts,
                         const result_storage& arrays);

// Parses every text once, restoring the capacities before each call; this
// is the timed work.
void parse_corpus(zarn_parse_fn parse, uint32_t flags, const std::vector<bench_text>& texts,
                  const result_storage& arrays, zarn_result& result);

}  // namespace zarn_tool
