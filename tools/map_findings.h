// The map-level checks (zarn_checks.h) for the tools: suspicious findings in
// words, for zarn lint and zarn check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result_json.h"
#include "zarn.h"
#include "zarn_checks.h"

namespace zarn_tool {

struct map_finding {
    zarn_map_finding record;
    std::string words;
};

// The findings of a text the engine read into `result` with `flags`.
std::vector<map_finding> check_map(std::string_view text, const zarn_result& result, uint32_t flags);

// The same, parsing the text first.
std::vector<map_finding> check_map_text(std::string_view text, uint32_t flags);

// "FILE:LINE: suspicious [Section]: words", or "FILE: suspicious: words"
// for a finding about the records.
void print_map_findings(const std::string& path, const std::vector<map_finding>& findings);

// A JSON array of records with the rule's name, the kind "suspicious", the
// words, the lines and the section.
json map_findings_to_json(const std::vector<map_finding>& findings);

// The rule's name in JSON and CSV: "misplaced_lines", "missing_section", ...
const char* rule_name(int32_t rule);

}  // namespace zarn_tool
