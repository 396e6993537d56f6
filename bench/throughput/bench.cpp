// zarn bench: parse throughput of the engine against the general-path build,
// a memchr line scan and a strtod parser, all over the same bytes in one run.
#include "bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_baseline.h"
#include "bench_engine.h"
#include "bench_inputs.h"
#include "bench_report.h"
#include "bench_timing.h"
#include "corpus.h"
#include "derived_storage.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
// Without the valgrind header both client-request macros expand to nothing, so --callgrind still
// runs one untimed pass per configuration and prints its part lines for an outside instruction
// counter.
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#ifndef ZARN_ENGINE_LIBRARY_PATH
// A build definition can override these names; they go to dlopen unchanged, so a bare file name is
// looked up on the dynamic loader's search path rather than beside the program.
#define ZARN_ENGINE_LIBRARY_PATH "libzarn_engine_neon.so"
#endif
#ifndef ZARN_GENERAL_LIBRARY_PATH
#define ZARN_GENERAL_LIBRARY_PATH "libzarn_engine_general.so"
#endif

namespace zarn_tool {

namespace {

// Filled by parse_arguments; an empty paths list means the corpus is generated, and only then are
// seed and corpus_bytes used.
struct bench_options {
    std::vector<std::string> paths;
    uint64_t seed = zarn_corpus::default_seed;
    size_t corpus_bytes = zarn_corpus::default_corpus_bytes;
    timing_plan timing;
    std::string engine_library = ZARN_ENGINE_LIBRARY_PATH;
    std::string general_library = ZARN_GENERAL_LIBRARY_PATH;
    std::string baseline_library;  // another engine to time beside this one, when given
    std::string write_corpus;  // directory, when the corpus is only to be written out
    bool callgrind = false;
};

// Returns 0 when help was asked for and 2 after a bad option, so the caller can hand the value
// straight back as the exit status.
int usage(FILE* out) {
    std::fprintf(out,
                 "usage: zarn bench [OPTIONS] [FILE|DIR...]\n\n"
                 "Without FILE or DIR a seeded corpus of beatmaps is generated in memory.\n"
                 "DIRs are searched recursively for *.beatmap files. Throughput is in MB/s,\n"
                 "MB = 10^6 bytes, and so are the sizes it prints.\n\n"
                 "  --rounds N          timed rounds per configuration, the best counts (default 7)\n"
                 "  --seed N            seed of the generated corpus\n"
                 "  --size MIB          size of the generated corpus in MiB, 2^20 bytes (default 4)\n"
                 "  --engine PATH       the engine library to load (else the linked-in engine)\n"
                 "  --general PATH      the general-path engine library to load\n"
                 "  --baseline PATH     another engine library (an earlier release, say), timed\n"
                 "                      with all sections on the same bytes round for round\n"
                 "  --callgrind         parse once per configuration without timing, each one\n"
                 "                      dumped as its own part under valgrind --tool=callgrind\n"
                 "  --write-corpus DIR  write the generated corpus into DIR and stop\n");
    return out == stdout ? 0 : 2;
}

// Base 0 lets strtoull take decimal, 0x hexadecimal and leading-0 octal; the text counts only when
// at least one digit was read and nothing follows, so "12k" and "" fail.
bool parse_number(const char* text, uint64_t& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 0);
    return end != text && *end == '\0';
}

// Returns -1 to go on, or the exit status.
int parse_arguments(int argc, char** argv, bench_options& options) {
    // argv starts after the command name, so i starts at 0; an option whose value is missing or
    // out of range fails its own branch, reaches the '-' branch and is reported as a bad option,
    // e.g. "--rounds 0" or "--size 5000".
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        uint64_t number = 0;
        // Help wins at once with status 0, even if other arguments came before it.
        if (argument == "-h" || argument == "--help") return usage(stdout);
        if (argument == "--callgrind") {
            options.callgrind = true;
        } else if (argument == "--rounds" && has_value && parse_number(argv[i + 1], number) && number > 0 &&
                   number < 1000) {
            // The comma stores the value and steps past it in one statement; rounds is kept within
            // 1 to 999.
            options.timing.rounds = static_cast<int>(number), ++i;
        } else if (argument == "--seed" && has_value && parse_number(argv[i + 1], number)) {
            options.seed = number, ++i;
        } else if (argument == "--size" && has_value && parse_number(argv[i + 1], number) && number > 0 &&
                   number <= 4096) {
            // MiB to bytes, e.g. 4 gives 4 << 20 = 4194304; the cap of 4096 keeps the largest
            // corpus at 2^32 bytes.
            options.corpus_bytes = static_cast<size_t>(number) << 20, ++i;
        } else if (argument == "--engine" && has_value) {
            options.engine_library = argv[++i];
        } else if (argument == "--general" && has_value) {
            options.general_library = argv[++i];
        } else if (argument == "--baseline" && has_value) {
            options.baseline_library = argv[++i];
        } else if (argument == "--write-corpus" && has_value) {
            options.write_corpus = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "zarn bench: bad option '%s'\n", argument.c_str());
            return usage(stderr);
        } else {
            options.paths.push_back(argument);
        }
    }
    return -1;
}

// ru_maxrss is the process high-water mark up to this call, so read after timing it covers the
// corpus, the arrays and every pass.
long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

// Every text parsed once, with the derived arrays sized for it: the input
// of the derive-only pass, and the storage of the parse-and-derive pass.
struct derived_corpus {
    std::vector<result_storage> parsed;
    std::vector<zarn_result> results;
    std::vector<derived_storage> derived;

    // Parses each text once with all sections, so derive_only can time derive alone on ready
    // results; all three vectors are sized before the loop, so index i of each refers to the same
    // text and none reallocates while the loop fills them.
    derived_corpus(const std::vector<bench_text>& texts, zarn_parse_fn parse) {
        parsed.resize(texts.size());
        results.resize(texts.size());
        derived.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            parsed[i].fit(text_extent::of(texts[i].text));
            results[i] = parsed[i].fresh_result();
            parse(texts[i].text.data(), texts[i].text.size(), &results[i], zarn_options{ZARN_PARSE_ALL_SECTIONS, {0, 0}});
            // Sized from the counts the parse just produced, so this has to follow the parse.
            derived[i].fit(results[i]);
        }
    }
};

// The configurations, each a pass over every text.
struct bench_passes {
    // References to run_bench's locals, so a bench_passes must not outlive them.
    const std::vector<bench_text>& texts;
    // One caller storage sized for the largest text, shared by every parse pass.
    const result_storage& arrays;
    zarn_parse_fn engine;
    zarn_parse_fn general;   // null when the library did not load
    zarn_parse_fn baseline;  // null without --baseline
    // Parse passes overwrite it for each text; after a pass it holds the output of the last text.
    zarn_result result{};
    // Declared after texts and engine, which it is initialised from, so constructing bench_passes
    // already parses the whole corpus, before any timing or callgrind part.
    derived_corpus derivations{texts, engine};
    // Reused across texts and rounds; clearing its vectors keeps their capacity, so later rounds
    // mostly parse without growing them.
    plain_beatmap plain;
    volatile size_t lines_seen = 0;  // keeps the floor scan from being optimised away

    // Configurations whose library did not load are skipped by run_callgrind_passes and left with
    // an empty slot by run_bench.
    bool available(measure_id id) const {
        if (id == general_all || id == general_hit_objects) return general != nullptr;
        if (id == baseline_all) return baseline != nullptr;
        return true;
    }

    // The parse configurations differ only in the function pointer and the section flags; all of
    // them share the same texts and arrays.
    void run(measure_id id) {
        switch (id) {
            case engine_all: parse_corpus(engine, ZARN_PARSE_ALL_SECTIONS, texts, arrays, result); break;
            case engine_hit_objects: parse_corpus(engine, ZARN_PARSE_HIT_OBJECTS, texts, arrays, result); break;
            case general_all: parse_corpus(general, ZARN_PARSE_ALL_SECTIONS, texts, arrays, result); break;
            case general_hit_objects: parse_corpus(general, ZARN_PARSE_HIT_OBJECTS, texts, arrays, result); break;
            case baseline_all: parse_corpus(baseline, ZARN_PARSE_ALL_SECTIONS, texts, arrays, result); break;
            case line_scan_floor: {
                size_t lines = 0;
                // Counts LF bytes and parses nothing; storing the sum in the volatile member makes
                // the count an observable result.
                for (const bench_text& text : texts) lines += memchr_line_scan(text.text.data(), text.text.size());
                lines_seen = lines;
                break;
            }
            case strtod_parser:
                for (const bench_text& text : texts) plain_parse(text.text.data(), text.text.size(), plain);
                break;
            // Only derive is timed here: its inputs are the results parsed once in derived_corpus,
            // and each text gets fresh derived arrays on every round.
            case derive_only: {
                const zarn_play_derive_fn derive = zarn_play_v1()->derive;
                for (size_t i = 0; i < texts.size(); ++i) {
                    zarn_derived d = derivations.derived[i].fresh();
                    derive(&derivations.results[i], &d);
                }
                break;
            }
            // Parses again into the per-text storage of derivations.parsed rather than the shared
            // arrays, then derives into the same derived arrays as derive_only, so the two passes
            // differ by the parse.
            case engine_and_derive: {
                const zarn_play_derive_fn derive = zarn_play_v1()->derive;
                const zarn_options options{ZARN_PARSE_ALL_SECTIONS, {0, 0}};
                for (size_t i = 0; i < texts.size(); ++i) {
                    zarn_result r = derivations.parsed[i].fresh_result();
                    engine(texts[i].text.data(), texts[i].text.size(), &r, options);
                    zarn_derived d = derivations.derived[i].fresh();
                    derive(&r, &d);
                }
                break;
            }
            // measure_count is the number of configurations, not one of them, so there is nothing
            // to run.
            case measure_count: break;
        }
    }
};

// Indexed by measure_id value, so entry i names the configuration whose enumerator is i; the
// measure_count bound makes a longer list fail to compile.
constexpr const char* callgrind_parts[measure_count] = {
    "engine_all", "baseline_all", "engine_hit_objects", "general_all", "general_hit_objects", "memchr_floor",
    "strtod_parser", "derive_only", "engine_and_derive",
};

// One untimed pass per configuration, each dumped as its own callgrind part
// so that its instruction count can be divided by the corpus size. Every
// line is written out at once: an instruction counter outside valgrind (the
// qemu plugin of bench/instructions/bench_qemu.sh) takes the writes as the part bounds.
int run_callgrind_passes(bench_passes& passes, const corpus_figures& corpus) {
    // Printed and flushed before the first part, so the outside counter sees where the parts
    // begin.
    std::printf("callgrind parts follow\n");
    std::fflush(stdout);
    for (int id = 0; id < measure_count; ++id) {
        const measure_id which = static_cast<measure_id>(id);
        if (!passes.available(which)) continue;
        // Zeroing before each pass leaves only that pass's instructions in the dump that follows
        // it.
        CALLGRIND_ZERO_STATS;
        passes.run(which);
        CALLGRIND_DUMP_STATS_AT(callgrind_parts[id]);
        // Bytes and lines are printed with each part so its instruction count can be turned into
        // instructions per byte or per line.
        std::printf("callgrind part %-20s %zu bytes, %zu lines\n", callgrind_parts[id], corpus.bytes, corpus.lines);
        std::fflush(stdout);
    }
    return 0;
}

// Record counts of the strtod parser for the report, gathered outside timing; plain_parse clears
// plain for each text, so each size is per text and the sums cover the corpus.
void count_plain_records(const std::vector<bench_text>& texts, bench_measurements& m) {
    plain_beatmap plain;
    for (const bench_text& text : texts) {
        plain_parse(text.text.data(), text.text.size(), plain);
        m.plain_hit_objects += plain.hit_objects.size();
        m.plain_timing_points += plain.timing_points.size();
    }
}

// 96 bytes hold the fixed words plus at most 16 hex digits of the seed.
std::string describe_source(const bench_options& options, bool generated) {
    if (!generated) return "files";
    char text[96];
    std::snprintf(text, sizeof text, "generated corpus (seed 0x%llx)", static_cast<unsigned long long>(options.seed));
    return text;
}

// The shipped library, loaded like the general-path build so that both are
// called the same way; the engine linked into this program when it is not
// there.
zarn_parse_fn choose_engine(const bench_options& options, std::string& engine_name) {
    std::string problem;
    if (const zarn_parse_fn loaded = load_engine_library(options.engine_library, problem)) {
        engine_name = options.engine_library;
        return loaded;
    }
    engine_name = "linked into zarn (" + problem + ")";
    return linked_engine();
}

}  // namespace

int run_bench(int argc, char** argv) {
    bench_options options;
    // -1 means go on; the 0 or 2 from help or a bad option is returned as the status.
    if (const int status = parse_arguments(argc, argv, options); status >= 0) return status;

    const bool generated = options.paths.empty();
    std::vector<std::string> problems;
    // Load problems are printed but not fatal: whatever files did load are still measured, and an
    // empty set is stopped below.
    const std::vector<bench_text> texts = generated ? zarn_corpus::generate_corpus(options.seed, options.corpus_bytes)
                                                    : load_bench_files(options.paths, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "zarn bench: %s\n", problem.c_str());
    // With paths given this writes the loaded files rather than a generated corpus, and it stops
    // before any parsing.
    if (!options.write_corpus.empty()) {
        std::string problem;
        if (!write_corpus_files(texts, options.write_corpus, problem)) {
            std::fprintf(stderr, "zarn bench: %s\n", problem.c_str());
            return 1;
        }
        std::printf("wrote %zu beatmaps to %s\n", texts.size(), options.write_corpus.c_str());
        return 0;
    }
    // Checked before the storage is sized from the largest text.
    if (texts.empty()) {
        std::fprintf(stderr, "zarn bench: no beatmap files to parse\n");
        return 1;
    }

    bench_measurements m;
    m.source = describe_source(options, generated);
    m.generated = generated;
    m.corpus = measure_corpus(texts);
    m.rounds = options.timing.rounds;
    // Sized once for the largest text and reused for every text and configuration, so no
    // allocation happens inside the timed passes.
    const result_storage arrays = bench_storage(m.corpus);
    m.caller_array_bytes = arrays.bytes();

    // A missing general library is not fatal: its problem goes into the report and its two
    // configurations are skipped; only a --baseline that fails to load ends the run, with status
    // 2.
    const zarn_parse_fn general = load_engine_library(options.general_library, m.general_problem);
    m.general_loaded = general != nullptr;
    zarn_parse_fn baseline = nullptr;
    if (!options.baseline_library.empty()) {
        std::string problem;
        baseline = load_engine_library(options.baseline_library, problem);
        if (baseline == nullptr) {
            std::fprintf(stderr, "zarn bench: --baseline: %s\n", problem.c_str());
            return 2;
        }
        m.baseline_name = options.baseline_library;
    }
    // Constructing passes parses the corpus once into derivations here, before both the callgrind
    // path and the timed path.
    bench_passes passes{texts, arrays, choose_engine(options, m.engine_name), general, baseline};
    // The callgrind path returns before the tallies and the timing.
    if (options.callgrind) return run_callgrind_passes(passes, m.corpus);

    // Untimed tallies of record counts, taken with all sections; the general tally only when that
    // library loaded.
    m.engine = tally_corpus(passes.engine, ZARN_PARSE_ALL_SECTIONS, texts, arrays);
    if (general != nullptr) m.general = tally_corpus(general, ZARN_PARSE_ALL_SECTIONS, texts, arrays);
    count_plain_records(texts, m);

    // An unavailable configuration keeps an empty function in its slot; each lambda holds passes
    // by reference, which stays alive for the whole of best_pass_seconds.
    std::vector<std::function<void()>> timed(measure_count);
    for (int id = 0; id < measure_count; ++id) {
        const measure_id which = static_cast<measure_id>(id);
        if (passes.available(which)) timed[id] = [&passes, which] { passes.run(which); };
    }
    const std::vector<double> seconds = best_pass_seconds(timed, options.timing);
    std::copy(seconds.begin(), seconds.end(), m.seconds);
    // Read after every timed round, so the peak includes all passes.
    m.peak_resident_kib = peak_resident_kib();
    print_report(m, stdout);
    return 0;
}

}  // namespace zarn_tool
