// zarn: command-line front end of the engine.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bench.h"
#include "check.h"
#include "check_report.h"
#include "dump.h"
#include "lint_command.h"
#include "zarn.h"

namespace {

// One row of the command table: the word typed after "zarn", the function that receives the
// remaining arguments, and the one-line text that usage prints for it.
struct command {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

// main tries these rows in this order and takes the first exact match, so a repeated name would
// never be reached; usage also lists them in this order.
constexpr command commands[] = {
    {"dump", zarn_tool::run_dump, "parse a beatmap and print the whole result as JSON"},
    {"check", zarn_tool::run_check, "parse many beatmaps and report the files with problems"},
    {"lint", zarn_tool::run_lint, "list every rejected value and line with its number and reason"},
    {"bench", zarn_tool::run_bench, "measure parse throughput against baselines"},
};

// The whole manual, printed by "zarn --help"; each command has its own
// "zarn COMMAND --help" with every option.
constexpr const char* manual =
    "NAME\n"
    "    zarn - read, check and measure beatmaps with the zarn engine\n"
    "\n"
    "SYNOPSIS\n"
    "    zarn dump [--compact] [--derived] [--sections LIST] [--max-size SIZE] [FILE]\n"
    "    zarn check [-j N] [--sections LIST] [--ext EXT] [--all] [--format text|json|csv]\n"
    "               [--explain] [--progress|--no-progress] [--max-size SIZE]\n"
    "               [--files-from LIST|-] [--] DIR|FILE...\n"
    "    zarn lint [--sections LIST] [--ignored] [--each-line] [--format text|json]\n"
    "              [--max-size SIZE] FILE|DIR...\n"
    "    zarn bench [--rounds N] [--size MIB] [--seed N] [--engine PATH] [--general PATH]\n"
    "               [--baseline PATH] [--callgrind] [--write-corpus DIR] [FILE|DIR...]\n"
    "    zarn COMMAND --help: the options of one command in full\n"
    "    zarn --version | --help\n"
    "\n"
    "DESCRIPTION\n"
    "    dump   parses one beatmap (\"-\" for standard input, the bundled sample\n"
    "           without FILE) and prints the whole result record as JSON.\n"
    "    check  parses every file named and every beatmap below each directory\n"
    "           (a file whose first line holds the format header \"osu file format v\")\n"
    "           and lists the files with problems: rejected values or lines, files\n"
    "           that are not beatmaps (empty, not text, no format header) and read\n"
    "           errors, then the totals.\n"

    "    lint   lists every rejected value and line of each beatmap with its line\n"
    "           number, column, section, text and the reason in plain words; --ignored\n"
    "           adds the lines that are passed over (storyboard lines, unknown keys).\n"
    "           check --explain adds the same list to check's report.\n"
    "    bench  measures the engine against baselines on a generated corpus (or\n"
    "           the files named) in MB/s; --baseline times another engine library\n"
    "           beside it, --write-corpus writes the generated corpus out.\n"
    "\n"
    "    Throughput figures (bench, and the totals of check) are in MB/s with\n"
    "    MB = 10^6 bytes; sizes given to the tool (--size, --max-size) count\n"
    "    powers of 1024.\n"
    "\n"
    "    LIST names sections: general, editor, metadata, difficulty, events,\n"
    "    timing_points, colours, hit_objects (also hitobjects, timingpoints), all,\n"
    "    past_unrecognised, or a number of those option bits such as 0x1fe. The\n"
    "    default is all. The field meanings are in docs/fields.md.\n"
    "\n"
    "FILES READ\n"
    "    A FILE is a regular file, read to its end; \"-\" reads standard input, the\n"
    "    way to read a stream. A named pipe, a device or a socket is a read error\n"
    "    and never opened; so is a file that grows while it is read, or one longer\n"
    "    than --max-size SIZE (bytes, or with K, M, G, T: powers of 1024; default\n"
    "    1G). Names are printed with control bytes and bytes that are not UTF-8 as\n"
    "    \\xHH; JSON adds \"file_hex\", the name's bytes in hex, for such names.\n"
    "\n"
    "EXIT STATUS\n"
    "    check and lint: bits that add up: 0 no problem, 1 rejected values or lines,\n"
    "    2 read errors or files that are not beatmaps (check: or no file found at\n"
    "    all), 4 usage error, 8 suspicious findings (lint's map-level checks),\n"
    "    16 the report cannot be written.\n"
    "    dump: 0, 1 when the file cannot be read, 2 on usage errors, 16 when the\n"
    "    output cannot be written.\n"
    "\n"
    "FILES\n"
    "    share/zarn/sample.beatmap beside the installed tool: the bundled sample.\n";

// Returns 0 when printing to stdout and exit_usage otherwise, so the same text can serve a help
// request and a usage error.
int usage(FILE* out) {
    std::fprintf(out, "usage: zarn COMMAND [ARGS...]   (zarn --help for the manual)\n\ncommands:\n");
    // %-6s pads each name to six columns, which lines up the summaries for these four names; a
    // longer name would push its own summary to the right.
    for (const command& c : commands) std::fprintf(out, "  %-6s %s\n", c.name, c.summary);
    return out == stdout ? 0 : zarn_tool::exit_usage;
}

// Everything a command printed reaches its file here or is reported: stdio
// only learns of a full disk when it writes its buffer out.
int finish_output(const char* name, int status) {
    // Cleared first so that the message only reports an errno set by this flush; a failure that
    // leaves errno at zero prints "write error" instead.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // ferror also catches a write that failed when stdio flushed on its own while the command ran,
    // which this final fflush would not report again.
    if (flushed && std::ferror(stdout) == 0) return status;
    std::fprintf(stderr, "zarn %s: cannot write the output: %s\n", name,
                 errno != 0 ? std::strerror(errno) : "write error");
    // The command's own bits are kept and the output bit is added, so a run that found rejected
    // values and could not write its report reports both.
    return status | zarn_tool::exit_output_failed;
}

int version() {
    // The API version is read at run time from the table that zarn_engine_v2 returns, while the
    // tool version and the library suffix both come from ZARN_VERSION.
    const zarn_api* api = zarn_engine_v2();
    std::printf("zarn %s\nengine: zarn_engine_v2, API version %llu, library libzarn_engine_neon.so.%s\n",
                ZARN_VERSION, static_cast<unsigned long long>(api->version), ZARN_VERSION);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // No command word at all: the usage goes to stderr and the status is the usage error.
    if (argc < 2) return usage(stderr);
    // Help is only recognised as the first argument; "zarn dump --help" goes to the dump command
    // instead.
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(manual, stdout);
        return finish_output("--help", 0);
    }
    // The version text also passes through finish_output, so a failed write of it is reported.
    if (std::strcmp(argv[1], "--version") == 0) return finish_output("--version", version());
    for (const command& c : commands) {
        // The command gets argc - 2 and argv + 2, so its argv[0] is its first own argument, not
        // its name; argv[argc] stays the terminating null pointer.
        if (std::strcmp(argv[1], c.name) == 0) return finish_output(c.name, c.run(argc - 2, argv + 2));
    }
    // Nothing has been written to stdout on this path, so it returns the usage status without
    // finish_output.
    std::fprintf(stderr, "zarn: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
