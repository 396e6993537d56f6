/*
 * Reads an option's value in its attached, separate or long=value form, and splits a path list
 * into entries, on NUL bytes when the text holds any and otherwise on lines.
 */
#include "arguments.h"

#include <cstring>

#include "text_file.h"

namespace zarn_tool {

const char* option_value(int argc, char** argv, int& i, const char* name) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argv[i], name, length) != 0) return nullptr;
    const char* rest = argv[i] + length;
    // A name starting "--" is long; only long names take "=value", so "-j=4" gives "=4" and
    // "--sectionsX" gives null.
    const bool long_option = name[1] == '-';
    if (*rest == '=' && long_option) return rest + 1;
    if (*rest != '\0') return long_option ? nullptr : rest;
    return i + 1 < argc ? argv[++i] : nullptr;
}

bool read_path_list(const char* list, std::vector<std::string>& paths, std::string& error) {
    text_buffer buffer;
    if (!read_list(list, buffer, error)) return false;
    const std::string_view text = buffer.view();
    // find -print0 output holds NULs; a list of lines holds none.
    const char separator = text.find('\0') != std::string_view::npos ? '\0' : '\n';
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        size_t stop = end;
        // A CR before the newline is dropped, so lists with CRLF endings give the same paths.
        if (separator == '\n' && stop > start && text[stop - 1] == '\r') --stop;
        if (stop > start) paths.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return true;
}

}  // namespace zarn_tool
