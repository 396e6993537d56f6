// Reads a whole beatmap into memory for the engine.
#pragma once

#include <string>

namespace zarn_tool {

// Reads the file at `path` into `text`. On failure returns false and leaves
// a short reason, such as "No such file or directory", in `error`.
bool read_file(const char* path, std::string& text, std::string& error);

// The same, where "-" reads standard input.
bool read_text(const char* path, std::string& text, std::string& error);

// Reads at most `limit` bytes from the start of the file at `path`.
bool read_prefix(const char* path, size_t limit, std::string& text, std::string& error);

}  // namespace zarn_tool
