// zarn check: parses many beatmaps on a few threads, then reports the files
// with problems and the totals (check_report.h).
#include "check.h"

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

#include "arguments.h"
#include "beatmap_files.h"
#include "beatmap_kind.h"
#include "check_report.h"
#include "result_storage.h"
#include "section_names.h"
#include "text_file.h"
#include "zarn.h"

namespace zarn_tool {

namespace {

using clock_type = std::chrono::steady_clock;

// The progress line: on a terminal by default, or as asked.
enum class progress_mode { terminal, always, never };

// Collected by parse_arguments. flags starts as every default section and is copied into
// report.flags once all arguments are read. threads stays 0 unless -j gives 1 to 1024, and
// thread_count then picks one per core. An empty extension means no --ext was given.
struct check_options {
    uint32_t flags = default_sections;
    progress_mode progress = progress_mode::terminal;
    unsigned threads = 0;  // 0: one per core
    std::string extension;
    report_request report;
    std::vector<std::string> paths;
};

// ---------------------------------------------------------------- one worker

file_outcome check_file(const std::string& path, const report_request& request, result_storage& storage,
                        text_buffer& buffer) {
    // The outcome starts as a beatmap with zero counts. When read_text fails, it returns with only
    // read_error filled in by that call, and status_of checks read_error before the kind, so the
    // default kind never shows.
    file_outcome outcome;
    if (!read_text(path.c_str(), buffer, outcome.read_error, request.max_size)) return outcome;
    const std::string_view text = buffer.view();
    // Text that is not a beatmap is never parsed. Only its size is kept, so its bytes still count
    // in the totals while its parse fields stay zero.
    outcome.kind = kind_of_text(text);
    if (outcome.kind != text_kind::beatmap) {
        outcome.bytes = text.size();
        return outcome;
    }
    // Only the parse itself is timed, not the read or check_map. These per-file times add up to
    // the report's "parsing alone" figure.
    const clock_type::time_point start = clock_type::now();
    // The result lives inside this worker's storage and is only good until its next parse. That is
    // why every field needed later is copied out, and check_map runs, before the function returns.
    const zarn_result& result = storage.parse(text, request.flags);
    outcome.parse_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    outcome.bytes = text.size();
    outcome.objects = result.hit_objects_count;
    outcome.dropped = result.dropped_records;
    outcome.ignored = result.ignored_event_lines;
    outcome.suspicious = check_map(text, result, request.flags);
    return outcome;
}

// ---------------------------------------------------------------- the pool

struct shared_work {
    // Shared by every worker through references to run_check's vectors. outcomes is already sized
    // to files.size(), so each worker writes only the slots whose indexes it claimed and needs no
    // lock. next hands out indexes, and done counts finished files for show_progress.
    const std::vector<std::string>& files;
    std::vector<file_outcome>& outcomes;
    const report_request& request;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
};

// Each worker keeps its own parse storage and read buffer and reuses them for every file it takes,
// so no memory is shared between threads apart from shared_work.
void run_worker(shared_work& work) {
    result_storage storage;  // grows to the largest text of the worker
    text_buffer text;
    // The atomic post-increment gives each index to exactly one worker. Example with two workers
    // and three files: indexes 0, 1 and 2 go out, then the claims of 3 and 4 fail the bound and
    // both workers stop.
    for (size_t i = work.next++; i < work.files.size(); i = work.next++) {
        work.outcomes[i] = check_file(work.files[i], work.request, storage, text);
        ++work.done;
    }
}

// Rewrites one status line on a terminal until every file is done; into a
// log, writes a line every ten seconds and the last count.
void show_progress(const shared_work& work, bool terminal) {
    // On a terminal the status line is written every 100 ms. For a log, waited_ms grows by 100 per
    // sleep and a line is written once it reaches 10000, or as soon as every file is done.
    const size_t total = work.files.size();
    const int pause_ms = terminal ? 100 : 10000;
    // On a terminal waited_ms starts at the pause, so the first pass prints at once. In log mode
    // it starts at 0, so the first line waits about ten seconds unless everything is already
    // finished.
    for (int waited_ms = terminal ? pause_ms : 0;; waited_ms += 100) {
        const size_t done = work.done.load();
        if (terminal || done == total || waited_ms >= pause_ms) {
            std::fprintf(stderr, terminal ? "\r\033[Kchecked %zu of %zu files" : "checked %zu of %zu files\n", done,
                         total);
            std::fflush(stderr);
            waited_ms = 0;
        }
        if (done == total) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Clears the rewritten status line so the report that follows starts on an empty line.
    if (terminal) std::fprintf(stderr, "\r\033[K");
}

// The workers start first, then the calling thread shows progress (if asked) while they run, and
// returns only after every worker has joined, so outcomes is complete afterwards.
void check_all(shared_work& work, unsigned threads, progress_mode progress) {
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(run_worker, std::ref(work));
    // Whether stderr is a terminal decides two things: whether progress shows by default, and
    // whether it is one rewritten line or a series of log lines.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // With no files the count would read 0 of 0, so progress is skipped. This happens when only
    // path problems were found.
    if (!work.files.empty() &&
        (progress == progress_mode::always || (progress == progress_mode::terminal && terminal)))
        show_progress(work, terminal);
    for (std::thread& worker : workers) worker.join();
}

// A requested count wins; otherwise one thread per core. hardware_concurrency may return 0, which
// becomes 1.
unsigned thread_count(unsigned requested, size_t files) {
    unsigned threads = requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
    // The count is capped at the number of files and never falls below 1. Example: 16 cores and 3
    // files give 3 threads; 0 files give 1.
    return static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(files, 1)));
}

// ---------------------------------------------------------------- the command line

int usage(FILE* out) {
    std::fprintf(out,
                 "usage: zarn check [OPTIONS] DIR|FILE...\n"
                 "       zarn check [OPTIONS] --files-from LIST|-\n\n"
                 "Parses every file named and every beatmap below each directory (a file named\n"
                 "*.beatmap, whatever it holds, or one whose first line holds the format\n"
                 "header), then lists the files with problems and\n"
                 "the totals. A problem is a file with rejected values or lines, a map with\n"
                 "suspicious findings (the map-level checks of zarn lint: a deleted section\n"
                 "header, objects out of time order, a key given twice, ...), a file that is\n"
                 "not a beatmap (empty, not text, or no format header line) or one that cannot be\n"
                 "read (also a missing path, a dangling link or a link loop).\n\n"
                 "  -j THREADS         worker threads (default: one per core)\n"
                 "  --sections LIST    sections to parse (default all):\n%s\n"
                 "  --ext EXT          below directories, only files whose name ends in .EXT,\n"
                 "                     each judged whatever it holds\n"
                 "  --all              list every file, not only those with problems\n"
                 "  --explain          list the rejected lines and suspicious findings of each\n"
                 "                     file, as zarn lint does (in JSON: findings of each\n"
                 "                     record; suspicious is always there)\n"
                 "  --format FORMAT    text (default), json or csv: one record per file\n"
                 "  --progress         count the files checked on stderr also when it is not a\n"
                 "                     terminal (a line every ten seconds); --no-progress: never\n"
                 "                     (by default a line rewritten in place on a terminal)\n"
                 "  --files-from LIST  read more paths from LIST (\"-\": standard input; a pipe\n"
                 "                     such as <(find ...) too), one a line or NUL-separated,\n"
                 "                     so that xargs is not needed\n"
                 "  --max-size SIZE    longest text read, in bytes or with K, M, G, T (powers\n"
                 "                     of 1024); a longer file is a read error (default 1G)\n"
                 "  --                 every argument after it is a path\n\n"
                 "The totals end with the time and the throughput in MB/s (MB = 10^6 bytes).\n"
                 "A file named is read when it is a regular file (\"-\" reads standard input);\n"
                 "a pipe, a device or a socket is a read error, never opened, as is one below\n"
                 "a directory under a beatmap's name. A file that grows while it is read is a\n"
                 "read error. Names are printed with control bytes and bytes that are not\n"
                 "UTF-8 as \\xHH; in JSON such a name adds \"file_hex\", its bytes in hex.\n\n"
                 "Exit status, bits that add up: 0 no problem; 1 rejected values or lines;\n"
                 "2 read errors or files that are not beatmaps, or no file found at all;\n"
                 "4 usage error; 8 suspicious findings; 16 the report cannot be written.\n",
                 section_list_help());
    // Asked-for help goes to stdout and exits 0. After a mistake the same text goes to stderr with
    // the usage bit.
    return out == stdout ? 0 : exit_usage;
}

bool parse_threads(const char* text, unsigned& threads) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // This rejects an empty value, trailing characters, 0 and anything above 1024. strtoul turns a
    // leading minus into a huge value, so the upper bound rejects negatives too.
    if (end == text || *end != '\0' || value == 0 || value > 1024) return false;
    threads = static_cast<unsigned>(value);
    return true;
}

// On an unknown name format is left unchanged and false is returned.
bool parse_format(const std::string& name, report_format& format) {
    if (name == "text") format = report_format::text;
    else if (name == "json") format = report_format::json;
    else if (name == "csv") format = report_format::csv;
    else return false;
    return true;
}

// Returns -1 when the arguments are good, else the exit status.
int parse_arguments(int argc, char** argv, check_options& options) {
    bool paths_only = false;
    // Set even when the list file holds no paths, so that an empty list does not count as "no
    // paths given".
    bool lists_read = false;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        std::string error;
        // A plain word, a lone "-" (standard input) or any argument after "--" is a path. arg[1]
        // is read only when arg[0] is '-', so it is never past the terminator.
        if (paths_only || arg[0] != '-' || arg[1] == '\0') {
            options.paths.emplace_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            paths_only = true;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            return usage(stdout);
        } else if (std::strcmp(arg, "--all") == 0) {
            options.report.every_file = true;
        } else if (std::strcmp(arg, "--explain") == 0) {
            options.report.explain = true;
        } else if (std::strcmp(arg, "--progress") == 0) {
            options.progress = progress_mode::always;
        } else if (std::strcmp(arg, "--no-progress") == 0) {
            options.progress = progress_mode::never;
        } else if (const char* value = option_value(argc, argv, i, "-j")) {
            if (!parse_threads(value, options.threads)) error = "-j needs a thread count from 1 to 1024";
        } else if (const char* list = option_value(argc, argv, i, "--sections")) {
            parse_section_list(list, options.flags, error);
        } else if (const char* extension = option_value(argc, argv, i, "--ext")) {
            options.extension = dotted_extension(extension);
            // A dotted extension shorter than two characters has nothing after the dot to match.
            if (options.extension.size() < 2) error = "--ext needs an extension such as beatmap";
        } else if (const char* format = option_value(argc, argv, i, "--format")) {
            if (!parse_format(format, options.report.format)) error = "--format is text, json or csv";
        } else if (const char* size = option_value(argc, argv, i, "--max-size")) {
            if (!parse_size(size, options.report.max_size)) error = "--max-size needs a size such as 64M or 2G";
        } else if (const char* list_file = option_value(argc, argv, i, "--files-from")) {
            // The reader's message gets an option prefix. Paths read before a failure may already
            // be in options.paths, but the error ends the run anyway.
            if (!read_path_list(list_file, options.paths, error)) error = std::string("--files-from: ") + error;
            lists_read = true;
        } else {
            std::fprintf(stderr, "zarn check: unknown option or missing value: '%s'\n", arg);
            return usage(stderr);
        }
        if (!error.empty()) {
            std::fprintf(stderr, "zarn check: %s\n", error.c_str());
            return exit_usage;
        }
    }
    // An empty list is a run with nothing to check, not a usage error.
    if (options.paths.empty() && !lists_read) return usage(stderr);
    if (options.report.explain && options.report.format == report_format::csv) {
        // A row per file has no room for a list of findings: say so rather
        // than drop them.
        std::fprintf(stderr, "zarn check: --explain needs --format text or json (CSV has a row per file)\n");
        return exit_usage;
    }
    // The report reads these flags when --explain lints files again, so both passes use the same
    // sections.
    options.report.flags = options.flags;
    return -1;
}

}  // namespace

int run_check(int argc, char** argv) {
    check_options options;
    // Any status of 0 or more ends the command here, including 0 after --help. Only -1 goes on to
    // the check.
    if (const int status = parse_arguments(argc, argv, options); status >= 0) return status;

    beatmap_collector collector(options.extension);
    for (const std::string& path : options.paths) collector.add(path);
    // The collector expands directories and follows --ext. Paths it cannot use go into problems
    // rather than files.
    const std::vector<std::string>& files = collector.files;

    // Sized before the workers start so that each index has a slot to write into.
    std::vector<file_outcome> outcomes(files.size());
    // Exits with the unreadable bit only when nothing at all was found. If there are only path
    // problems, the run goes on so that they get listed.
    if (files.empty() && collector.problems.empty()) {
        std::fprintf(stderr, "zarn check: no file to check: the paths given hold no %s\n",
                     options.extension.empty() ? "beatmap" : ("file named *" + options.extension).c_str());
        return exit_unreadable_or_not_beatmap;
    }
    shared_work work{files, outcomes, options.report};
    const unsigned threads = thread_count(options.threads, files.size());
    // The wall time covers only the parallel check, not the collection of paths or the report.
    const clock_type::time_point start = clock_type::now();
    check_all(work, threads, options.progress);
    const double wall_seconds = std::chrono::duration<double>(clock_type::now() - start).count();

    // The report sees the files and outcomes in the same order, index by index, plus the thread
    // count actually used.
    return report_check(options.report, files, outcomes, collector.problems, run_summary{threads, wall_seconds});
}

}  // namespace zarn_tool
