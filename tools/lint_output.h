// zarn lint's findings as text, for the commands that show them (lint, check
// --explain); the report itself and its JSON are in lint_report.h.
#pragma once

#include <string>
#include <vector>

#include "lint_report.h"

namespace zarn_tool {

// Text lines "FILE:LINE:COLUMN: rejected [Section]: reason" with the line
// below each.
void print_lint_findings(const std::string& path, const std::vector<lint_finding>& findings);

}  // namespace zarn_tool
