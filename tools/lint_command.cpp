// zarn lint FILE...: prints every rejected value and line (and, with
// --ignored, every line passed over) of each beatmap, then a summary.
#include "lint_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
#include "beatmap_kind.h"
#include "check_report.h"
#include "file_names.h"
#include "lint_output.h"
#include "map_findings.h"
#include "result_json.h"
#include "result_storage.h"
#include "section_names.h"
#include "text_file.h"

namespace zarn_tool {

namespace {

// Settings gathered by parse_arguments and read by run_lint; the paths may name files, directories
// or "-".
struct lint_options {
    uint32_t flags = default_sections;
    bool with_ignored = false;
    bool each_line = false;  // also the rejected lines inside a run of misplaced lines
    bool json_output = false;
    // The largest text read_text accepts before it reports a read error; --max-size replaces it.
    uint64_t max_size = default_max_size;
    std::vector<std::string> paths;
};

// Prints the help to `out` and returns the status that fits: 0 when help was asked for on stdout,
// exit_usage when it follows an error on stderr.
int usage(FILE* out) {
    std::fprintf(out,
                 "usage: zarn lint [--sections LIST] [--ignored] [--each-line] [--format text|json]\n"
                 "                 [--max-size SIZE] FILE|DIR...\n\n"
                 "Lists every value and line of each beatmap that the engine rejects, with its\n"
                 "line number, column, section, the text of the line and the reason in plain\n"
                 "words (\"-\" reads standard input; a directory gives the beatmaps below it, as\n"
                 "zarn check finds them). The lines are those the shipped library\n"
                 "drops: the reasons come from a diagnostic build of the same rules.\n\n"
                 "  --sections LIST  sections to read (default all):\n%s\n"
                 "  --ignored        also the lines that are passed over: storyboard lines,\n"
                 "                   unknown keys, colour keys other than Combo1 to Combo8\n"
                 "  --each-line      in text, also each rejected line inside a run of misplaced\n"
                 "                   lines (by default the run's finding counts them)\n"
                 "  --format FORMAT  text (default) or json (always every finding)\n"
                 "  --max-size SIZE  longest text read, in bytes or with K, M, G, T (powers\n"
                 "                   of 1024); a longer file is a read error (default 1G)\n\n"
                 "It then lists what is suspicious in the map as a whole: runs of lines whose\n"
                 "shape belongs to another section (a deleted header), a missing [General],\n"
                 "[Difficulty], [TimingPoints] or [HitObjects] section, no timing point that\n"
                 "sets a beat length, objects before the first timing point, objects or timing\n"
                 "points out of time order, a key given twice, objects outside the playfield,\n"
                 "and a [HitObjects] section without objects.\n\n"
                 "FILE is a regular file; a pipe or a device is a read error (pipe it into \"-\").\n"
                 "Names are printed as zarn check prints them (control bytes and bytes that\n"
                 "are not UTF-8 as \\xHH, and \"file_hex\" in JSON).\n\n"
                 "Exit status, bits that add up: 0 nothing rejected or suspicious; 1 rejected\n"
                 "values or lines; 2 read errors or files that are not beatmaps; 4 usage error;\n"
                 "8 suspicious findings; 16 the report cannot be written.\n",
                 section_list_help());
    return out == stdout ? 0 : exit_usage;
}

// Fills `options` from the arguments and returns -1 when the command should go on. Otherwise it
// returns the exit status to stop with: 0 after --help, exit_usage after an unknown option, a bad
// value or no paths.
int parse_arguments(int argc, char** argv, lint_options& options) {
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        std::string error;
        // Anything not starting with '-', and "-" alone (standard input), is a path, so options
        // and paths may come in any order.
        if (arg[0] != '-' || arg[1] == '\0') {
            options.paths.emplace_back(arg);
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            return usage(stdout);
        } else if (std::strcmp(arg, "--ignored") == 0) {
            options.with_ignored = true;
        } else if (std::strcmp(arg, "--each-line") == 0) {
            options.each_line = true;
        } else if (const char* list = option_value(argc, argv, i, "--sections")) {
            parse_section_list(list, options.flags, error);
        } else if (const char* size = option_value(argc, argv, i, "--max-size")) {
            if (!parse_size(size, options.max_size)) error = "--max-size needs a size such as 64M or 2G";
        } else if (const char* format = option_value(argc, argv, i, "--format")) {
            if (std::strcmp(format, "json") == 0) options.json_output = true;
            else if (std::strcmp(format, "text") != 0) error = "--format is text or json";
        } else {
            std::fprintf(stderr, "zarn lint: unknown option or missing value: '%s'\n", arg);
            return usage(stderr);
        }
        // Checked after each argument, so the first bad value stops the parse with its message and
        // no usage text.
        if (!error.empty()) {
            std::fprintf(stderr, "zarn lint: %s\n", error.c_str());
            return exit_usage;
        }
    }
    if (options.paths.empty()) return usage(stderr);
    return -1;
}

// Prints each map finding on its own and, under a run of misplaced lines, how many rejected lines
// fold into it; folded.within needs one count per map finding, as fold gives. With 3 inside and no
// --each-line this prints "    3 rejected lines in them not listed (--each-line lists them)".
void print_within(const std::string& path, const std::vector<map_finding>& map, const folded_findings& folded,
                  bool each_line) {
    for (size_t i = 0; i < map.size(); ++i) {
        print_map_findings(path, {map[i]});
        const size_t within = folded.within[i];
        if (within == 0) continue;
        std::printf("    %zu rejected line%s in %s%s\n", within, within == 1 ? "" : "s", within == 1 ? "it" : "them",
                    each_line ? ", listed above" : " not listed (--each-line lists them)");
    }
}

}  // namespace

// The files of the paths named: a directory gives the beatmaps below it, as
// zarn check finds them; anything else is taken as it is.
std::vector<std::string> files_of(const std::vector<std::string>& paths, std::vector<path_problem>& problems) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        struct stat status {};
        // "-", a path that cannot be stat'ed and anything that is not a directory go through
        // unchanged, so read_text later reports the error for that file.
        if (path == "-" || ::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            files.push_back(path);
            continue;
        }
        // Both a directory's beatmaps and the problems met while walking it are kept; run_lint
        // reports the problems before any file is read.
        beatmap_collector collector;
        collector.add(path);
        files.insert(files.end(), collector.files.begin(), collector.files.end());
        problems.insert(problems.end(), collector.problems.begin(), collector.problems.end());
    }
    return files;
}

int run_lint(int argc, char** argv) {
    lint_options options;
    // A status of 0 or more means parse_arguments has already finished the command.
    if (const int status = parse_arguments(argc, argv, options); status >= 0) return status;

    // Exit bits are OR'ed over all files, so one unreadable file and another with rejected lines
    // give 2 | 1 = 3.
    int status = 0;
    size_t rejected = 0, ignored = 0, suspicious = 0;
    json files = json::array();
    std::vector<path_problem> problems;
    const std::vector<std::string> paths = files_of(options.paths, problems);
    // Problems from walking directories come first, each counted as a read error and given a JSON
    // record like any unreadable file.
    for (const path_problem& problem : problems) {
        status |= exit_unreadable_or_not_beatmap;
        const std::string error = "cannot read: " + problem.reason;
        if (!options.json_output)
            std::fprintf(stderr, "zarn lint: %s: %s\n", printable_name(problem.path).c_str(), error.c_str());
        json record = json::object();
        put_name(record, "file", problem.path);
        record["problem"] = error;
        files.push_back(std::move(record));
    }
    for (const std::string& path : paths) {
        text_buffer buffer;
        std::string error;
        json record = json::object();
        put_name(record, "file", path);
        // Set to null up front so every good file's record has the key; a failure below replaces
        // it with the message.
        record["problem"] = nullptr;
        const bool read = read_text(path.c_str(), buffer, error, options.max_size);
        const std::string_view text = buffer.view();
        if (!read) {
            error = "cannot read: " + error;
        } else if (const text_kind kind = kind_of_text(text); kind != text_kind::beatmap) {
            error = std::string("not a beatmap: ") + describe(kind);
        }
        if (!error.empty()) {
            status |= exit_unreadable_or_not_beatmap;
            if (!options.json_output)
                std::fprintf(stderr, "zarn lint: %s: %s\n", printable_name(path).c_str(), error.c_str());
            record["problem"] = error;
            files.push_back(std::move(record));
            continue;
        }
        const lint_report report = lint_report_of(text, options.flags, options.with_ignored);
        const std::vector<lint_finding>& findings = report.findings;
        // Passed-over findings appear only with --ignored, so `ignored` stays 0 otherwise; only
        // rejected findings set the exit bit.
        for (const lint_finding& f : findings) ++(f.rejected ? rejected : ignored);
        if (std::any_of(findings.begin(), findings.end(), [](const lint_finding& f) { return f.rejected; }))
            status |= exit_rejected_lines;
        const std::vector<map_finding>& map = report.map;
        suspicious += map.size();
        if (!map.empty()) status |= exit_suspicious;
        // JSON gets every finding, with put_lint_report adding the folded counts to the map
        // findings; text shows only what fold leaves, plus the run counts.
        if (options.json_output) {
            put_lint_report(record, report);
            files.push_back(std::move(record));
        } else {
            const folded_findings folded = fold(findings, map, options.each_line);
            print_lint_findings(path, folded.shown);
            print_within(path, map, folded, options.each_line);
        }
    }
    if (options.json_output) {
        // The file count covers the paths read or tried plus the path problems, each of which also
        // has a record in `files`.
        const size_t named = paths.size() + problems.size();
        json totals = json{{"files", named}, {"rejected", rejected}, {"suspicious", suspicious}};
        // The ignored total appears only with --ignored: without it diagnose returns no
        // passed-over findings, so the total would always be 0.
        if (options.with_ignored) totals["ignored"] = ignored;
        std::printf("%s\n", to_text(json{{"files", std::move(files)}, {"totals", std::move(totals)}}, 2).c_str());
    } else {
        // One summary line over all files, such as "1 rejected value or line, 0 suspicious
        // findings in 2 files".
        std::printf("%zu rejected value%s or line%s", rejected, rejected == 1 ? "" : "s", rejected == 1 ? "" : "s");
        if (options.with_ignored) std::printf(", %zu line%s passed over", ignored, ignored == 1 ? "" : "s");
        std::printf(", %zu suspicious finding%s", suspicious, suspicious == 1 ? "" : "s");
        const size_t named = paths.size() + problems.size();
        std::printf(" in %zu file%s\n", named, named == 1 ? "" : "s");
    }
    return status;
}

}  // namespace zarn_tool
