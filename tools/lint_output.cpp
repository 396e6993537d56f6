#include "lint_output.h"

#include <cstdio>

#include "file_names.h"
#include "result_storage.h"
#include "section_names.h"

namespace zarn_tool {

std::vector<lint_finding> lint_text(std::string_view text, uint32_t flags, bool with_ignored) {
    result_storage storage(text_extent::of(text));
    zarn_result result = storage.fresh_result();
    return diagnose(text, result, flags, with_ignored);
}

void print_lint_findings(const std::string& path, const std::vector<lint_finding>& findings) {
    for (const lint_finding& f : findings) {
        std::printf("%s:%zu:%zu: %s %s: %s\n    %s", printable_name(path).c_str(), f.line, f.column,
                    f.rejected ? "rejected" : "ignored", f.section.empty() ? "(before any section)" : f.section.c_str(),
                    f.reason.c_str(), f.text.c_str());
        if (f.text_length > f.text.size()) std::printf("... (%zu bytes in all)", f.text_length);
        std::printf("\n");
    }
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

}  // namespace zarn_tool
