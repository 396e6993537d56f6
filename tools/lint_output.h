// zarn lint's findings for the commands that show them (lint, check
// --explain): found with arrays that nothing fills, printed as text or JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lint.h"
#include "result_json.h"

namespace zarn_tool {

// The findings of `text` with arrays large enough for anything it holds.
std::vector<lint_finding> lint_text(std::string_view text, uint32_t flags, bool with_ignored);

// Text lines "FILE:LINE:COLUMN: rejected [Section]: reason" with the line
// below each, or a JSON array of records.
void print_lint_findings(const std::string& path, const std::vector<lint_finding>& findings);
json lint_findings_to_json(const std::vector<lint_finding>& findings);

}  // namespace zarn_tool
