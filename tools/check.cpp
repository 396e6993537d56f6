// zarn check: parses many beatmaps on a few threads and lists the files whose
// parse dropped records or ignored event lines, then the totals.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "beatmap_files.h"
#include "commands.h"
#include "result_storage.h"
#include "section_names.h"
#include "text_file.h"
#include "zarn.h"

namespace zarn_tool {

namespace {

using clock_type = std::chrono::steady_clock;

struct check_options {
    uint32_t flags = ZARN_PARSE_ALL_SECTIONS;
    unsigned threads = 0;  // 0: one per core
    std::vector<std::string> paths;
};

struct file_outcome {
    uint64_t bytes = 0;
    uint64_t objects = 0;
    uint32_t dropped = 0;
    uint32_t ignored = 0;
    double parse_seconds = 0;
    std::string read_error;  // empty when the file was read
};

// ---------------------------------------------------------------- one worker

file_outcome check_file(const std::string& path, uint32_t flags, result_storage& storage, std::string& text) {
    file_outcome outcome;
    if (!read_text(path.c_str(), text, outcome.read_error)) return outcome;
    const clock_type::time_point start = clock_type::now();
    const zarn_result& result = storage.parse(text, flags);
    outcome.parse_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    outcome.bytes = text.size();
    outcome.objects = result.hit_objects_count;
    outcome.dropped = result.dropped_records;
    outcome.ignored = result.ignored_event_lines;
    return outcome;
}

// ---------------------------------------------------------------- the pool

struct shared_work {
    const std::vector<std::string>& files;
    std::vector<file_outcome>& outcomes;
    uint32_t flags;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
};

void run_worker(shared_work& work) {
    result_storage storage;  // grows to the largest text of the worker
    std::string text;
    for (size_t i = work.next++; i < work.files.size(); i = work.next++) {
        work.outcomes[i] = check_file(work.files[i], work.flags, storage, text);
        ++work.done;
    }
}

// Rewrites one status line on a terminal until every file is done.
void show_progress(const shared_work& work) {
    const size_t total = work.files.size();
    for (;;) {
        const size_t done = work.done.load();
        std::fprintf(stderr, "\r\033[Kchecked %zu of %zu files", done, total);
        std::fflush(stderr);
        if (done == total) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "\r\033[K");
}

void check_all(shared_work& work, unsigned threads, bool progress) {
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(run_worker, std::ref(work));
    if (progress) show_progress(work);
    for (std::thread& worker : workers) worker.join();
}

unsigned thread_count(unsigned requested, size_t files) {
    unsigned threads = requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(files, 1)));
}

// ---------------------------------------------------------------- the report

struct totals {
    uint64_t files = 0, bytes = 0, objects = 0, dropped = 0, ignored = 0, unreadable = 0, files_with_drops = 0;
    double parse_seconds = 0;
};

totals print_table(const std::vector<std::string>& files, const std::vector<file_outcome>& outcomes) {
    totals sum;
    bool header_printed = false;
    for (size_t i = 0; i < files.size(); ++i) {
        const file_outcome& o = outcomes[i];
        if (!o.read_error.empty()) {
            std::fprintf(stderr, "zarn check: %s: %s\n", files[i].c_str(), o.read_error.c_str());
            ++sum.unreadable;
            continue;
        }
        ++sum.files;
        sum.bytes += o.bytes;
        sum.objects += o.objects;
        sum.dropped += o.dropped;
        sum.ignored += o.ignored;
        sum.files_with_drops += o.dropped != 0;
        sum.parse_seconds += o.parse_seconds;
        if (o.dropped == 0 && o.ignored == 0) continue;
        if (!header_printed) std::printf("%8s %8s %8s  %s\n", "dropped", "ignored", "objects", "file");
        header_printed = true;
        std::printf("%8u %8u %8llu  %s\n", o.dropped, o.ignored, static_cast<unsigned long long>(o.objects),
                    files[i].c_str());
    }
    return sum;
}

void print_totals(const totals& sum, double wall_seconds, unsigned threads) {
    const double megabytes = static_cast<double>(sum.bytes) / 1e6;
    std::printf("files %llu, bytes %llu, objects %llu, dropped records %llu in %llu file%s, ignored event lines %llu\n",
                static_cast<unsigned long long>(sum.files), static_cast<unsigned long long>(sum.bytes),
                static_cast<unsigned long long>(sum.objects), static_cast<unsigned long long>(sum.dropped),
                static_cast<unsigned long long>(sum.files_with_drops), sum.files_with_drops == 1 ? "" : "s",
                static_cast<unsigned long long>(sum.ignored));
    std::printf("time %.3f s on %u thread%s, %.1f MB/s; parsing alone %.3f s, %.1f MB/s per thread\n",
                wall_seconds, threads, threads == 1 ? "" : "s", wall_seconds > 0 ? megabytes / wall_seconds : 0.0,
                sum.parse_seconds, sum.parse_seconds > 0 ? megabytes / sum.parse_seconds : 0.0);
}

// ---------------------------------------------------------------- the command line

int usage(FILE* out) {
    std::fprintf(out,
                 "usage: zarn check [-j THREADS] [--sections LIST] DIR|FILE...\n\n"
                 "Parses every file named and every *.beatmap file below each directory, then lists\n"
                 "the files whose parse dropped records or ignored event lines, and the totals.\n"
                 "Exit status: 0 when no file dropped records, 1 when some did, 2 on usage or\n"
                 "read errors (the other files are still checked).\n\n"
                 "  -j THREADS       worker threads (default: one per core)\n"
                 "  --sections LIST  sections to parse (default all):\n%s\n",
                 section_list_help());
    return out == stdout ? 0 : 2;
}

// Takes the value of an option given as "-j 4", "-j4", "--sections X" or "--sections=X".
const char* option_value(int argc, char** argv, int& i, const char* name) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argv[i], name, length) != 0) return nullptr;
    const char* rest = argv[i] + length;
    if (*rest == '=' && name[1] == '-') return rest + 1;
    if (*rest != '\0') return name[1] == '-' ? nullptr : rest;
    return i + 1 < argc ? argv[++i] : nullptr;
}

bool parse_threads(const char* text, unsigned& threads) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value == 0 || value > 1024) return false;
    threads = static_cast<unsigned>(value);
    return true;
}

// Returns -1 when the arguments are good, else the exit status.
int parse_arguments(int argc, char** argv, check_options& options) {
    bool paths_only = false;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (paths_only || arg[0] != '-' || arg[1] == '\0') {
            options.paths.emplace_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            paths_only = true;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            return usage(stdout);
        } else if (const char* value = option_value(argc, argv, i, "-j")) {
            if (!parse_threads(value, options.threads)) {
                std::fprintf(stderr, "zarn check: -j needs a thread count from 1 to 1024\n");
                return 2;
            }
        } else if (const char* list = option_value(argc, argv, i, "--sections")) {
            std::string error;
            if (!parse_section_list(list, options.flags, error)) {
                std::fprintf(stderr, "zarn check: %s\n", error.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "zarn check: unknown option '%s'\n", arg);
            return usage(stderr);
        }
    }
    if (options.paths.empty()) return usage(stderr);
    return -1;
}

}  // namespace

int run_check(int argc, char** argv) {
    check_options options;
    if (const int status = parse_arguments(argc, argv, options); status >= 0) return status;

    std::vector<std::string> files;
    std::vector<path_problem> problems;
    for (const std::string& path : options.paths) collect_beatmaps(path, files, problems);
    for (const path_problem& problem : problems)
        std::fprintf(stderr, "zarn check: %s: %s\n", problem.path.c_str(), problem.reason.c_str());

    std::vector<file_outcome> outcomes(files.size());
    shared_work work{files, outcomes, options.flags};
    const unsigned threads = thread_count(options.threads, files.size());
    const clock_type::time_point start = clock_type::now();
    check_all(work, threads, isatty(STDERR_FILENO) != 0 && !files.empty());
    const double wall_seconds = std::chrono::duration<double>(clock_type::now() - start).count();

    const totals sum = print_table(files, outcomes);
    print_totals(sum, wall_seconds, threads);
    if (!problems.empty() || sum.unreadable != 0) return 2;
    return sum.dropped != 0 ? 1 : 0;
}

}  // namespace zarn_tool
