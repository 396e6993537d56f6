/*
 * Prints lint findings as text: a "FILE:LINE:COLUMN: kind section: reason" line, then the kept
 * start of the source line, indented.
 */
#include "lint_output.h"

#include <cstdio>

#include "file_names.h"

namespace zarn_tool {

void print_lint_findings(const std::string& path, const std::vector<lint_finding>& findings) {
    for (const lint_finding& f : findings) {
        std::printf("%s:%zu:%zu: %s %s: %s\n    %s", printable_name(path).c_str(), f.line, f.column,
                    f.rejected ? "rejected" : "ignored", f.section.empty() ? "(before any section)" : f.section.c_str(),
                    f.reason.c_str(), f.text.c_str());
        // A line cut to shown_line_bytes gets its full byte count after the shown part.
        if (f.text_length > f.text.size()) std::printf("... (%zu bytes in all)", f.text_length);
        std::printf("\n");
    }
}

}  // namespace zarn_tool
