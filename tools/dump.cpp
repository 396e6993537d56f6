// Placeholder until this command lands.
#include <cstdio>

#include "commands.h"

namespace zarn_tool {

int run_dump(int, char**) {
    std::fprintf(stderr, "zarn dump: not available yet\n");
    return 2;
}

}  // namespace zarn_tool
