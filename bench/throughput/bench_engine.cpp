// Caller arrays, engine entries and result tallies for the bench.
#include "bench_engine.h"

#include <dlfcn.h>

namespace zarn_tool {

// Sized for the largest text, so the same storage fits every text of the corpus.
result_storage bench_storage(const corpus_figures& figures) {
    return result_storage(text_extent{figures.largest_text});
}

zarn_parse_fn linked_engine() { return zarn_engine_v2()->parse; }

// RTLD_NOW resolves every symbol at load time, so a broken library fails here rather than during a
// pass; RTLD_LOCAL keeps the zarn_engine_v2 of each loaded library out of the global lookup of the
// others.
zarn_parse_fn load_engine_library(const std::string& path, std::string& problem) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : path + ": cannot load";
        return nullptr;
    }
    using engine_export = const zarn_api* (*)();
    const auto get_api = reinterpret_cast<engine_export>(dlsym(library, "zarn_engine_v2"));
    const zarn_api* api = get_api != nullptr ? get_api() : nullptr;
    if (api == nullptr || api->version != ZARN_API_VERSION || api->parse == nullptr) {
        problem = path + ": no usable zarn_engine_v2";
        return nullptr;
    }
    return api->parse;  // the library stays loaded for the rest of the run
}

// Hit objects are compared only as the sum of fast and slow counts, so engines that split them
// differently between paths still match.
bool parse_tally::same_records(const parse_tally& other) const {
    bool same = true;
#define ZARN_SAME_ARRAY(unused, name, ...) same = same && name == other.name;
    ZARN_CALLER_ARRAYS(ZARN_SAME_ARRAY, -)
#undef ZARN_SAME_ARRAY
    return same && dropped_records == other.dropped_records &&
           ignored_event_lines == other.ignored_event_lines &&
           fast_hit_objects + slow_hit_objects == other.fast_hit_objects + other.slow_hit_objects;
}

// Each text gets fresh arrays; the tally sums every caller array count and every counter field
// over the corpus.
parse_tally tally_corpus(zarn_parse_fn parse, uint32_t flags, const std::vector<bench_text>& texts,
                         const result_storage& arrays) {
    parse_tally tally;
    const zarn_options options{flags, {0, 0}};
    for (const bench_text& text : texts) {
        zarn_result result = arrays.fresh_result();
        parse(text.text.data(), text.text.size(), &result, options);
#define ZARN_ADD_ARRAY(unused, name, ...) tally.name += result.name##_count;
        ZARN_CALLER_ARRAYS(ZARN_ADD_ARRAY, -)
#undef ZARN_ADD_ARRAY
#define ZARN_ADD_COUNTER(unused, name, view) tally.name += result.name;
        ZARN_COUNTER_FIELDS(ZARN_ADD_COUNTER, -)
#undef ZARN_ADD_COUNTER
    }
    return tally;
}

// result is overwritten for every text, so afterwards it holds the output of the last one.
void parse_corpus(zarn_parse_fn parse, uint32_t flags, const std::vector<bench_text>& texts,
                  const result_storage& arrays, zarn_result& result) {
    const zarn_options options{flags, {0, 0}};
    for (const bench_text& text : texts) {
        result = arrays.fresh_result();
        parse(text.text.data(), text.text.size(), &result, options);
    }
}

}  // namespace zarn_tool
