// Command-line helpers shared by the sub-commands.
#pragma once

#include <string>
#include <vector>

namespace zarn_tool {

// The value of option `name` at argv[i], given as "-j 4", "-j4",
// "--sections X" or "--sections=X" (moving i past a separate value), or null
// when argv[i] is another option or the value is missing.
const char* option_value(int argc, char** argv, int& i, const char* name);

// Appends the paths listed in the file `list` ("-": standard input; a pipe
// such as `<(find ...)` is read as a stream), one a line or separated by NUL
// bytes; empty entries are skipped.
bool read_path_list(const char* list, std::vector<std::string>& paths, std::string& error);

}  // namespace zarn_tool
