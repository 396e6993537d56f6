#include "beatmap_kind.h"

#include <algorithm>
#include <cstdint>

namespace zarn_tool {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view header_text = "osu file format v";

bool is_blank(unsigned char c) { return (c == ' ') | (c - 0x09u <= 0x0Du - 0x09u); }

// A control byte that text does not hold: everything below the space but
// tab, line ends, vertical tab and form feed, and DEL.
bool is_binary_byte(unsigned char c) { return ((c < 0x20) & !is_blank(c)) | (c == 0x7F); }

// Binary data shows a NUL early, or control bytes in more than one byte in
// sixteen; UTF-8 text of any language has neither.
bool looks_binary(std::string_view prefix) {
    if (prefix.find('\0') != std::string_view::npos) return true;
    // Summed without a branch into byte counters, 240 bytes (whole vectors) at a time, which
    // the compiler turns into vector code: every file of a check passes here.
    size_t controls = 0;
    for (size_t start = 0; start < prefix.size(); start += 240) {
        uint8_t chunk_controls = 0;
        for (const char c : prefix.substr(start, 240)) chunk_controls += is_binary_byte(static_cast<unsigned char>(c));
        controls += chunk_controls;
    }
    return controls * 16 > prefix.size();
}

// The header text followed by a digit, or by a sign and a digit, the way the
// engine reads the version from it.
bool has_format_header(std::string_view line) {
    for (size_t at = line.find(header_text); at != std::string_view::npos; at = line.find(header_text, at + 1)) {
        std::string_view rest = line.substr(at + header_text.size());
        if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
        if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') return true;
    }
    return false;
}

}  // namespace

text_kind kind_of_text(std::string_view text) {
    std::string_view prefix = text.substr(0, kind_prefix_bytes);
    if (std::all_of(prefix.begin(), prefix.end(), [](char c) { return is_blank(static_cast<unsigned char>(c)); }))
        return prefix.size() == text.size() ? text_kind::empty : text_kind::no_header;
    if (looks_binary(prefix)) return text_kind::not_text;
    if (prefix.substr(0, byte_order_mark.size()) == byte_order_mark) prefix.remove_prefix(byte_order_mark.size());
    const std::string_view first_line = prefix.substr(0, prefix.find_first_of("\r\n"));
    return has_format_header(first_line) ? text_kind::beatmap : text_kind::no_header;
}

const char* describe(text_kind kind) {
    switch (kind) {
        case text_kind::beatmap: return "beatmap";
        case text_kind::empty: return "empty file";
        case text_kind::not_text: return "not text (binary data)";
        case text_kind::no_header: return "no format header in the first line";
    }
    return "";
}

}  // namespace zarn_tool
