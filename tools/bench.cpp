// Placeholder until this command lands.
#include <cstdio>

#include "commands.h"

namespace zarn_tool {

int run_bench(int, char**) {
    std::fprintf(stderr, "zarn bench: not available yet\n");
    return 2;
}

}  // namespace zarn_tool
