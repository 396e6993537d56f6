// A whole file of the source tree, for tests that parse the bundled texts.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace zarn_test {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zarn_test
