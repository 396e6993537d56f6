// zarn: command-line front end of the engine.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct command {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

constexpr command commands[] = {
    {"dump", zarn_tool::run_dump, "parse a beatmap and print the whole result as JSON"},
    {"check", zarn_tool::run_check, "parse many beatmaps and report dropped records"},
    {"bench", zarn_tool::run_bench, "measure parse throughput against baselines"},
};

int usage(FILE* out) {
    std::fprintf(out, "usage: zarn COMMAND [ARGS...]\n\ncommands:\n");
    for (const command& c : commands) std::fprintf(out, "  %-6s %s\n", c.name, c.summary);
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr);
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) return usage(stdout);
    for (const command& c : commands) {
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "zarn: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
