/*
 * Turns the outcome of each collected file, and each path that could not be used, into report rows
 * while adding up the totals. It then prints them as a table with totals, a JSON document or CSV,
 * and returns the exit status. Path problems come first, then the files in collection order. Rows
 * point into the caller's vectors, so they live only within report_check. With --explain, files
 * that had rejected records are read again from disk and linted to list those records.
 */
#include "check_report.h"

#include <cstdio>

#include "file_names.h"
#include "lint_output.h"
#include "result_json.h"
#include "text_file.h"

namespace zarn_tool {

namespace {

// One line of the report: a file that was read, or a path that was not.
struct report_row {
    // Points into the caller's file or problem list, not a copy.
    const std::string& path;
    const char* status;
    std::string problem;             // empty for a clean file
    // Null for read errors and path problems. Files that are not beatmaps do keep an outcome, so
    // their byte count can be printed.
    const file_outcome* outcome;     // null when the file holds no parse
};

// The first match wins: read error, then not a beatmap, then rejected values (even when there are
// also suspicious findings), then suspicious, else clean.
const char* status_of(const file_outcome& o) {
    if (!o.read_error.empty()) return "read_error";
    if (o.kind != text_kind::beatmap) return "not_beatmap";
    if (o.dropped != 0) return "rejected";
    return o.suspicious.empty() ? "clean" : "suspicious";
}

// Empty only for a clean beatmap, and listed relies on that. Example: 3 dropped records and 2
// findings give "3 rejected values or lines; <first finding> (and 1 more suspicious)".
std::string problem_of(const file_outcome& o) {
    if (!o.read_error.empty()) return o.read_error;
    if (o.kind != text_kind::beatmap) return std::string("not a beatmap: ") + describe(o.kind);
    std::string problem;
    if (o.dropped != 0) problem = std::to_string(o.dropped) + (o.dropped == 1 ? " rejected value or line" : " rejected values or lines");
    if (!o.suspicious.empty()) {
        if (!problem.empty()) problem += "; ";
        problem += o.suspicious.front().words;
        if (o.suspicious.size() > 1) problem += " (and " + std::to_string(o.suspicious.size() - 1) + " more suspicious)";
    }
    return problem;
}

struct totals {
    uint64_t files = 0, beatmaps = 0, bytes = 0, objects = 0, dropped = 0, ignored = 0;
    uint64_t files_with_drops = 0, not_beatmaps = 0, read_errors = 0;
    uint64_t suspicious = 0, files_with_suspicious = 0;
    double parse_seconds = 0;
};

// Read errors and path problems count only as read errors, not as files or bytes. Files that are
// not beatmaps count as files and bytes but add no parse counts.
std::vector<report_row> rows_of(const std::vector<std::string>& files, const std::vector<file_outcome>& outcomes,
                                const std::vector<path_problem>& problems, totals& sum) {
    std::vector<report_row> rows;
    for (const path_problem& p : problems) {
        rows.push_back({p.path, "read_error", p.reason, nullptr});
        ++sum.read_errors;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const file_outcome& o = outcomes[i];
        rows.push_back({files[i], status_of(o), problem_of(o), o.read_error.empty() ? &o : nullptr});
        if (!o.read_error.empty()) {
            ++sum.read_errors;
            continue;
        }
        ++sum.files;
        sum.bytes += o.bytes;
        if (o.kind != text_kind::beatmap) {
            ++sum.not_beatmaps;
            continue;
        }
        ++sum.beatmaps;
        sum.objects += o.objects;
        sum.dropped += o.dropped;
        sum.ignored += o.ignored;
        // Adding the bool counts each file with drops once, whatever number of records it dropped.
        sum.files_with_drops += o.dropped != 0;
        sum.suspicious += o.suspicious.size();
        sum.files_with_suspicious += !o.suspicious.empty();
        sum.parse_seconds += o.parse_seconds;
    }
    return rows;
}

// Only a beatmap outcome has counts from a parse. Rows with a null outcome or another kind print
// placeholders instead.
bool parsed(const report_row& row) { return row.outcome != nullptr && row.outcome->kind == text_kind::beatmap; }

// The rejected lines of a file with dropped records, read again for lint.
std::vector<lint_finding> explanation(const report_row& row, const report_request& request) {
    text_buffer text;
    std::string error;
    if (!parsed(row) || row.outcome->dropped == 0 || !read_text(row.path.c_str(), text, error, request.max_size))
        return {};
    return lint_text(text.view(), request.flags, false);
}

// Lint findings print only for files that had drops. Map findings are passed for every parsed row,
// listed or not.
void print_explanations(const std::vector<report_row>& rows, const report_request& request) {
    for (const report_row& row : rows) {
        const std::vector<lint_finding> findings = explanation(row, request);
        if (!findings.empty()) print_lint_findings(row.path, findings);
        if (parsed(row)) print_map_findings(row.path, row.outcome->suspicious);
    }
}
// Without --all only rows with a problem text are listed, so clean beatmaps are left out.
bool listed(const report_row& row, bool every_file) { return every_file || !row.problem.empty(); }

// ---------------------------------------------------------------- text

void print_table(const std::vector<report_row>& rows, bool every_file) {
    // The header appears just before the first listed row. A run with nothing to list prints only
    // the totals.
    bool header_printed = false;
    for (const report_row& row : rows) {
        if (!listed(row, every_file)) continue;
        if (!header_printed) std::printf("%-11s %8s %8s %8s  %s\n", "status", "dropped", "ignored", "objects", "file");
        header_printed = true;
        if (parsed(row)) {
            std::printf("%-11s %8u %8u %8llu  %s\n", row.status, row.outcome->dropped, row.outcome->ignored,
                        static_cast<unsigned long long>(row.outcome->objects), printable_name(row.path).c_str());
        } else {
            // Rows without a parse show dashes in the count columns and add their problem text
            // after the name.
            std::printf("%-11s %8s %8s %8s  %s: %s\n", row.status, "-", "-", "-", printable_name(row.path).c_str(),
                        row.problem.c_str());
        }
    }
}

void print_totals(const totals& sum, const run_summary& run) {
    // Wall throughput divides all bytes by the elapsed time. The per-thread rate divides by parse
    // times summed over threads. Example: 200 MB in 2 s of wall time is 100 MB/s; 6 s of summed
    // parsing is 33.3 MB/s per thread. A zero time prints 0.0.
    const double megabytes = static_cast<double>(sum.bytes) / 1e6;
    std::printf("files %llu (beatmaps %llu, not beatmaps %llu), read errors %llu, bytes %llu, objects %llu\n",
                static_cast<unsigned long long>(sum.files), static_cast<unsigned long long>(sum.beatmaps),
                static_cast<unsigned long long>(sum.not_beatmaps), static_cast<unsigned long long>(sum.read_errors),
                static_cast<unsigned long long>(sum.bytes), static_cast<unsigned long long>(sum.objects));
    std::printf("dropped records %llu in %llu file%s, ignored event lines %llu\n",
                static_cast<unsigned long long>(sum.dropped), static_cast<unsigned long long>(sum.files_with_drops),
                sum.files_with_drops == 1 ? "" : "s", static_cast<unsigned long long>(sum.ignored));
    std::printf("suspicious findings %llu in %llu file%s\n", static_cast<unsigned long long>(sum.suspicious),
                static_cast<unsigned long long>(sum.files_with_suspicious), sum.files_with_suspicious == 1 ? "" : "s");
    std::printf("time %.3f s on %u thread%s, %.1f MB/s; parsing alone %.3f s, %.1f MB/s per thread\n",
                run.wall_seconds, run.threads, run.threads == 1 ? "" : "s",
                run.wall_seconds > 0 ? megabytes / run.wall_seconds : 0.0, sum.parse_seconds,
                sum.parse_seconds > 0 ? megabytes / sum.parse_seconds : 0.0);
}

// ---------------------------------------------------------------- JSON

json row_to_json(const report_row& row) {
    // Absent values are written as null rather than omitted, so every record has the same keys.
    // bytes is set for non-beatmaps, while the parse fields stay null.
    json out = json::object();
    put_name(out, "file", row.path);
    out["status"] = row.status;
    out["problem"] = row.problem.empty() ? json(nullptr) : json(row.problem);
    const file_outcome* o = row.outcome;
    out["bytes"] = o != nullptr ? json(o->bytes) : json(nullptr);
    out["hit_objects"] = parsed(row) ? json(o->objects) : json(nullptr);
    out["dropped_records"] = parsed(row) ? json(o->dropped) : json(nullptr);
    out["ignored_event_lines"] = parsed(row) ? json(o->ignored) : json(nullptr);
    out["suspicious"] = parsed(row) ? map_findings_to_json(o->suspicious) : json(nullptr);
    return out;
}

void print_json(const std::vector<report_row>& rows, const report_request& request, const totals& sum,
                const run_summary& run) {
    json out = json::object();
    json listed_rows = json::array();
    for (const report_row& row : rows) {
        if (!listed(row, request.every_file)) continue;
        json record = row_to_json(row);
        // With --explain every listed record gets this key, built from an empty list when the row
        // has nothing to explain.
        if (request.explain) record["rejected_lines"] = lint_findings_to_json(explanation(row, request));
        listed_rows.push_back(std::move(record));
    }
    out["files"] = std::move(listed_rows);
    out["totals"] = json{{"files", sum.files},
                         {"beatmaps", sum.beatmaps},
                         {"not_beatmaps", sum.not_beatmaps},
                         {"read_errors", sum.read_errors},
                         {"files_with_dropped_records", sum.files_with_drops},
                         {"bytes", sum.bytes},
                         {"hit_objects", sum.objects},
                         {"dropped_records", sum.dropped},
                         {"ignored_event_lines", sum.ignored},
                         {"suspicious", sum.suspicious},
                         {"files_with_suspicious", sum.files_with_suspicious},
                         {"threads", run.threads},
                         {"wall_seconds", run.wall_seconds},
                         {"parse_seconds", sum.parse_seconds}};
    const std::string text = to_text(out, 2);
    std::printf("%s\n", text.c_str());
}

// ---------------------------------------------------------------- CSV

// A field in quotes when it holds a comma, a quote or a line end; quotes doubled.
std::string csv_field(const std::string& value) {
    // Example: a"b,c becomes "a""b,c". A value without a comma, quote or line end is written as it
    // is.
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void print_csv(const std::vector<report_row>& rows, bool every_file) {
    std::printf("file,status,problem,bytes,hit_objects,dropped_records,ignored_event_lines,suspicious\n");
    for (const report_row& row : rows) {
        if (!listed(row, every_file)) continue;
        std::printf("%s,%s,%s,", csv_field(row.path).c_str(), row.status, csv_field(row.problem).c_str());
        // The bytes column stays empty for rows without an outcome, and rows without a parse leave
        // the last four columns empty.
        if (row.outcome != nullptr) std::printf("%llu", static_cast<unsigned long long>(row.outcome->bytes));
        if (parsed(row)) {
            std::printf(",%llu,%u,%u,%zu\n", static_cast<unsigned long long>(row.outcome->objects), row.outcome->dropped,
                        row.outcome->ignored, row.outcome->suspicious.size());
        } else {
            std::printf(",,,,\n");
        }
    }
}

}  // namespace

int report_check(const report_request& request, const std::vector<std::string>& files,
                 const std::vector<file_outcome>& outcomes, const std::vector<path_problem>& problems,
                 const run_summary& run) {
    totals sum;
    const std::vector<report_row> rows = rows_of(files, outcomes, problems, sum);
    switch (request.format) {
        case report_format::text:
            print_table(rows, request.every_file);
            if (request.explain) print_explanations(rows, request);
            print_totals(sum, run);
            break;
        case report_format::json: print_json(rows, request, sum, run); break;
        case report_format::csv: print_csv(rows, request.every_file); break;
    }
    // The bits are the same whatever the format, and they add up. Example: drops plus suspicious
    // findings give 1 | 8 = 9.
    int status = 0;
    if (sum.dropped != 0) status |= exit_rejected_lines;
    if (sum.suspicious != 0) status |= exit_suspicious;
    if (sum.read_errors != 0 || sum.not_beatmaps != 0) status |= exit_unreadable_or_not_beatmap;
    return status;
}

}  // namespace zarn_tool
