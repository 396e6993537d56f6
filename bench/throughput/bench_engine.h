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
#include "zarn_fields.h"

namespace zarn_tool {

// The caller arrays of the bench, sized once so that the largest text fits.
result_storage bench_storage(const corpus_figures& figures);

// The parse entry of the engine linked into this program.
zarn_parse_fn linked_engine();

// The parse entry of an engine library loaded at run time; null with the
// reason in `problem` when the library or its export cannot be found.
zarn_parse_fn load_engine_library(const std::string& path, std::string& problem);

// What one configuration produced over the whole corpus.
// The elements of every caller array and the counters, added up.
struct parse_tally {
#define ZARN_TALLY_ARRAY(unused, name, ...) uint64_t name = 0;
    ZARN_CALLER_ARRAYS(ZARN_TALLY_ARRAY, -)
#undef ZARN_TALLY_ARRAY
#define ZARN_TALLY_COUNTER(unused, name, view) uint64_t name = 0;
    ZARN_COUNTER_FIELDS(ZARN_TALLY_COUNTER, -)
#undef ZARN_TALLY_COUNTER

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
