// zarn lint's report of one text, the same in the tool and in the npm
// package's diagnostic module (js/native/problems.cpp).
#include <algorithm>

#include "lint_report.h"
#include "result_storage.h"
#include "section_names.h"

namespace zarn_tool {

std::vector<lint_finding> lint_text(std::string_view text, uint32_t flags, bool with_ignored) {
    // The arrays are sized from the text's own extent so they can hold what it contains; the
    // storage lives only for this call.
    result_storage storage(text_extent::of(text));
    zarn_result result = storage.fresh_result();
    return diagnose(text, result, flags, with_ignored);
}

lint_report lint_report_of(std::string_view text, uint32_t flags, bool with_ignored) {
    result_storage storage(text_extent::of(text));
    zarn_result result = storage.fresh_result();
    lint_report report;
    report.findings = diagnose(text, result, flags, with_ignored);
    // check_map reads the record the diagnostic parse just filled, so the map findings and the
    // line findings describe the same reading.
    report.map = check_map(text, result, flags);
    return report;
}

folded_findings fold(const std::vector<lint_finding>& findings, const std::vector<map_finding>& map, bool each_line) {
    folded_findings folded{{}, std::vector<size_t>(map.size(), 0)};
    // The runs come in text order and do not overlap: a finding's run is the
    // last one that starts at or before its line, found by binary search.
    std::vector<size_t> runs;
    // Indexes of the misplaced-line runs among the map findings, kept in map order.
    for (size_t i = 0; i < map.size(); ++i) {
        if (map[i].record.rule == ZARN_CHECK_MISPLACED_LINES) runs.push_back(i);
    }
    for (const lint_finding& f : findings) {
        const auto after = std::upper_bound(runs.begin(), runs.end(), f.line, [&](size_t line, size_t run) {
            return line < map[run].record.first_line;
        });
        const bool inside = f.rejected && after != runs.begin() && f.line <= map[*(after - 1)].record.last_line;
        if (inside) ++folded.within[*(after - 1)];
        // With each_line a finding inside a run is still counted in the run and is shown as well.
        if (!inside || each_line) folded.shown.push_back(f);
    }
    return folded;
}

json lint_findings_to_json(const std::vector<lint_finding>& findings) {
    json list = json::array();
    for (const lint_finding& f : findings) {
        list.push_back(json{{"line", f.line},
                            {"column", f.column},
                            {"section", f.section.empty() ? json(nullptr) : json(section_option_name(f.section))},
                            {"field", f.field.empty() ? json(nullptr) : json(f.field)},
                            {"kind", f.rejected ? "rejected" : "ignored"},
                            {"reason", f.reason},
                            {"text", f.text},
                            {"text_length", f.text_length}});
    }
    return list;
}

void put_lint_report(json& record, const lint_report& report) {
    // Folded here only for the per-run counts; the findings written are all of them, unfolded.
    const folded_findings folded = fold(report.findings, report.map, false);
    record["findings"] = lint_findings_to_json(report.findings);
    json suspicious = map_findings_to_json(report.map);
    for (size_t i = 0; i < report.map.size(); ++i) suspicious[i]["rejected_within"] = folded.within[i];
    record["suspicious"] = std::move(suspicious);
}

}  // namespace zarn_tool
