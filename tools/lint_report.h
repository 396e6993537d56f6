// zarn lint's report of one text, the same in the tool and in the npm
// package's diagnostic module: the findings, found with arrays that nothing
// fills, the map-level checks over the same record, and their JSON.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lint.h"
#include "map_findings.h"
#include "result_json.h"

namespace zarn_tool {

// The findings of `text` with arrays large enough for anything it holds.
std::vector<lint_finding> lint_text(std::string_view text, uint32_t flags, bool with_ignored);

// What zarn lint reports of one text: the lines the diagnostic reading
// rejects (and passes over, when asked) and the map-level checks over the
// record that same reading filled.
struct lint_report {
    std::vector<lint_finding> findings;
    std::vector<map_finding> map;
};

lint_report lint_report_of(std::string_view text, uint32_t flags, bool with_ignored);

// The findings inside the runs of misplaced lines follow from the run (the
// lines of a section whose header is missing): in text each run says how
// many it holds, and they are left out unless asked for.
struct folded_findings {
    std::vector<lint_finding> shown;
    std::vector<size_t> within;  // per map finding: the rejected lines inside it
};

folded_findings fold(const std::vector<lint_finding>& findings, const std::vector<map_finding>& map, bool each_line);

// A JSON array of the findings' records.
json lint_findings_to_json(const std::vector<lint_finding>& findings);

// A file's record of zarn lint's JSON gets "findings" (every one) and
// "suspicious" (each with the rejected lines within it).
void put_lint_report(json& record, const lint_report& report);

}  // namespace zarn_tool
