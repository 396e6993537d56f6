// Placeholder until this command lands.
#include <cstdio>

#include "commands.h"

namespace zarn_tool {

int run_check(int, char**) {
    std::fprintf(stderr, "zarn check: not available yet\n");
    return 2;
}

}  // namespace zarn_tool
