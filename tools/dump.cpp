// zarn dump: parses a beatmap with every section requested and prints the
// whole result record as JSON.
#include "dump.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "arguments.h"
#include "beatmap_kind.h"
#include "check_report.h"
#include "derived_storage.h"
#include "file_names.h"
#include "result_json.h"
#include "result_storage.h"
#include "section_names.h"
#include "text_file.h"

namespace zarn_tool {

namespace {

int dump_usage(FILE* out) {
    std::fprintf(out,
                 "usage: zarn dump [--compact] [--derived] [--sections LIST] [--max-size SIZE] [FILE]\n"
                 "Parses FILE (\"-\" for standard input; without FILE the bundled sample)\n"
                 "with the sections of --sections (all by default) and prints the result as\n"
                 "JSON. FILE is a regular file; a pipe or a device is refused (pipe it into\n"
                 "\"-\" instead).\n"
                 "  --compact        print the JSON on one line\n"
                 "  --derived        add the map as played (docs/derived.md) to each hit\n"
                 "                   object and to the map\n"
                 "  --sections LIST  sections to parse (default all):\n%s\n"
                 "  --max-size SIZE  longest text read, in bytes or with K, M, G, T (powers\n"
                 "                   of 1024); longer is an error (default 1G)\n"
                 "Exit status: 0; 1 the file cannot be read; 2 usage error; 16 the output\n"
                 "cannot be written.\n",
                 section_list_help());
    return out == stdout ? 0 : exit_usage;
}

// The sample installed beside the tool (share/zarn next to bin), else the
// one in the source tree the tool was built from.
std::string bundled_sample_path() {
    // readlink writes no terminator, so the length it returns builds the string and one byte is
    // left spare.
    char program[4096];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        const std::string directory(program, static_cast<size_t>(length));
        // Cuts the executable's path at its last slash and climbs one directory. Example:
        // /usr/bin/zarn leads to /usr/bin/../ followed by the installed sample path. It is used
        // only if that file can be read.
        const std::string installed = directory.substr(0, directory.rfind('/')) + "/../" ZARN_INSTALLED_SAMPLE;
        if (::access(installed.c_str(), R_OK) == 0) return installed;
    }
    return ZARN_SAMPLE_PATH;
}

}  // namespace

int run_dump(int argc, char** argv) {
    // The sample is the default and is replaced by the first argument that is not an option.
    const std::string sample = bundled_sample_path();
    const char* path = sample.c_str();
    bool compact = false;
    bool derived = false;
    bool have_path = false;
    uint32_t flags = default_sections;
    uint64_t max_size = default_max_size;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return dump_usage(stdout);
        if (std::strcmp(argv[i], "--compact") == 0) {
            compact = true;
        } else if (std::strcmp(argv[i], "--derived") == 0) {
            derived = true;
        } else if (std::strcmp(argv[i], "--sections") == 0 || std::strncmp(argv[i], "--sections=", 11) == 0) {
            // Takes the text after '=' for --sections=LIST, else the next argument. When
            // --sections comes last the list is empty and parse_section_list decides. For the bare
            // form, index 10 is the terminator, never '='.
            const char* list = argv[i][10] == '=' ? argv[i] + 11 : i + 1 < argc ? argv[++i] : "";
            std::string error;
            if (!parse_section_list(list, flags, error)) {
                std::fprintf(stderr, "zarn dump: %s\n", error.c_str());
                return dump_usage(stderr);
            }
        } else if (const char* size = option_value(argc, argv, i, "--max-size")) {
            if (!parse_size(size, max_size)) {
                std::fprintf(stderr, "zarn dump: --max-size needs a size such as 64M or 2G\n");
                return dump_usage(stderr);
            }
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "zarn dump: unknown option '%s'\n", argv[i]);
            return dump_usage(stderr);
        } else if (have_path) {
            std::fprintf(stderr, "zarn dump: more than one file given\n");
            return dump_usage(stderr);
        } else {
            path = argv[i];
            have_path = true;
        }
    }

    text_buffer text;
    std::string error;
    // Read failures and texts that are not beatmaps both exit with the unreadable bit, and nothing
    // is written to stdout.
    if (!read_text(path, text, error, max_size)) {
        std::fprintf(stderr, "zarn dump: %s: cannot read: %s\n", printable_name(path).c_str(), error.c_str());
        return exit_unreadable_or_not_beatmap;
    }
    if (const text_kind kind = kind_of_text(text.view()); kind != text_kind::beatmap) {
        std::fprintf(stderr, "zarn dump: %s: not a beatmap: %s\n", printable_name(path).c_str(), describe(kind));
        return exit_unreadable_or_not_beatmap;
    }

    result_storage storage;
    const zarn_result& result = storage.parse(text.view(), flags);
    // Always constructed but filled only with --derived. Otherwise null goes to the writer, and
    // compact output uses indent -1 instead of 2.
    derived_storage derived_arrays;
    write_result_json(stdout, result, derived ? &derived_arrays.derive(result) : nullptr, compact ? -1 : 2);
    std::fputc('\n', stdout);
    return 0;  // main flushes the output and reports a write error
}

}  // namespace zarn_tool
