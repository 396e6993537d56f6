// Reads a whole beatmap into memory for the engine.
#pragma once

#include <string>

namespace zarn_tool {

// Reads the file at `path` ("-" reads standard input) into `text`. On failure
// returns false and leaves a short reason, such as "No such file or
// directory", in `error`.
bool read_text(const char* path, std::string& text, std::string& error);

}  // namespace zarn_tool
