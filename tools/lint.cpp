#include "lint.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/diagnostics.h"
#include "lint_words.h"

// The diagnostic build, linked into the tool under its own name.
extern "C" const zarn_api* zarn_engine_v2_diagnostic(void);

namespace zarn_tool {

namespace {

struct raw_finding {
    zarn_finding finding;
    size_t offset;  // of the position the engine named
};

struct finding_list {
    const uint8_t* base;
    std::vector<raw_finding> found;
};

void collect(void* context, zarn_finding finding, const uint8_t* at) {
    finding_list& list = *static_cast<finding_list*>(context);
    list.found.push_back({finding, static_cast<size_t>(at - list.base)});
}

// Line starts and section headers of a text, by the engine's line rules:
// lines end at CR, LF or CR LF; a header line starts with '[' and, without
// trailing spaces and tabs, ends with ']'.
class line_index {
public:
    explicit line_index(std::string_view text) : text_(text) {
        for (size_t start = 0; start <= text.size();) {
            starts_.push_back(start);
            const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
            note_header(start, end);
            if (end == text.size()) break;
            start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        }
    }

    size_t line_of(size_t offset) const {
        return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
    }
    size_t start_of(size_t line) const { return starts_[line - 1]; }
    std::string_view text_of(size_t line) const {
        const size_t start = start_of(line);
        return text_.substr(start, std::min(text_.find_first_of("\r\n", start), text_.size()) - start);
    }
    // The last header that starts at or before `offset`: headers are noted
    // in text order, so a binary search finds it (a finding costs log of the
    // headers, not all of them).
    std::string section_of(size_t offset) const {
        const auto after = std::upper_bound(headers_.begin(), headers_.end(), offset,
                                            [](size_t at, const auto& header) { return at < header.first; });
        return after == headers_.begin() ? std::string() : std::prev(after)->second;
    }

private:
    void note_header(size_t start, size_t end) {
        if (start == end || text_[start] != '[') return;
        std::string_view line = text_.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.size() >= 2 && line.back() == ']') headers_.emplace_back(start, std::string(line));
    }

    std::string_view text_;
    std::vector<size_t> starts_;
    std::vector<std::pair<size_t, std::string>> headers_;
};

lint_finding describe_finding(const line_index& lines, std::string_view text, const raw_finding& raw) {
    lint_finding out;
    const size_t offset = std::min(raw.offset, text.size());
    out.line = lines.line_of(offset);
    const std::string_view line = lines.text_of(out.line);
    out.column = offset - lines.start_of(out.line) + 1;
    out.section = lines.section_of(offset);
    out.rejected = zarn_finding_is_rejection(raw.finding);
    const std::string_view rest = line.substr(std::min(out.column - 1, line.size()));
    out.reason = finding_words(raw.finding, field_at(raw.finding, rest), line);
    out.text_length = line.size();
    out.text = std::string(line.substr(0, shown_line_bytes));
    return out;
}

}  // namespace

std::vector<lint_finding> diagnose(std::string_view text, zarn_result& result, uint32_t flags, bool with_ignored) {
    finding_list list{reinterpret_cast<const uint8_t*>(text.data()), {}};
    const zarn_diagnostic_sink sink{collect, &list};
    const zarn_diagnostic_sink* sink_address = &sink;
    std::memcpy(result.reserved, &sink_address, sizeof sink_address);
    zarn_engine_v2_diagnostic()->parse(text.data(), text.size(), &result, zarn_options{flags, {0, 0}});
    std::memset(result.reserved, 0, sizeof sink_address);

    const line_index lines(text);
    std::vector<lint_finding> findings;
    for (const raw_finding& raw : list.found) {
        if (with_ignored || zarn_finding_is_rejection(raw.finding))
            findings.push_back(describe_finding(lines, text, raw));
    }
    return findings;
}

}  // namespace zarn_tool
