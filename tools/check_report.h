// What zarn check prints: one line or record per file (the files with
// problems, or every file with --all) and the totals, as a table, JSON or
// CSV; and the exit status, as bits that do not hide each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "beatmap_kind.h"
#include "beatmap_files.h"
#include "text_file.h"
#include "map_findings.h"

namespace zarn_tool {

struct file_outcome {
    uint64_t bytes = 0;
    uint64_t objects = 0;
    uint32_t dropped = 0;
    uint32_t ignored = 0;
    double parse_seconds = 0;
    std::string read_error;  // empty when the file was read
    text_kind kind = text_kind::beatmap;
    std::vector<map_finding> suspicious;  // the map-level checks
};

enum class report_format { text, json, csv };

// Exit status bits of zarn check and zarn lint.
constexpr int exit_rejected_lines = 1;
constexpr int exit_unreadable_or_not_beatmap = 2;
constexpr int exit_usage = 4;
constexpr int exit_suspicious = 8;
// The bit of every command whose output could not be written (a full disk,
// /dev/full, a closed pipe): a report that was lost is never a success.
constexpr int exit_output_failed = 16;

struct report_request {
    report_format format = report_format::text;
    bool every_file = false;  // --all: clean files too
    bool explain = false;     // --explain: the rejected lines of each file, as zarn lint prints them
    uint32_t flags = 0;       // the sections parsed
    uint64_t max_size = default_max_size;  // the longest text read
};

struct run_summary {
    unsigned threads = 1;
    double wall_seconds = 0;
};

// Prints the report of one run to standard output and returns the exit
// status. Path problems (missing paths, dangling links, link loops) count
// with the read errors.
int report_check(const report_request& request, const std::vector<std::string>& files,
                 const std::vector<file_outcome>& outcomes, const std::vector<path_problem>& problems,
                 const run_summary& run);

}  // namespace zarn_tool
