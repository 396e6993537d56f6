// zarn dump: parses a beatmap with every section requested and prints the
// whole result record as JSON.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "result_json.h"
#include "result_storage.h"
#include "section_names.h"
#include "text_file.h"

namespace zarn_tool {

namespace {

int dump_usage(FILE* out) {
    std::fprintf(out,
                 "usage: zarn dump [--compact] [--sections LIST] [FILE]\n"
                 "Parses FILE (\"-\" for standard input; without FILE the bundled sample)\n"
                 "with every section requested and prints the result as JSON.\n"
                 "  --compact        print the JSON on one line\n"
                 "  --sections LIST  option bits to parse with (default all,pastunrecognised):\n%s\n",
                 section_list_help());
    return out == stdout ? 0 : 2;
}

}  // namespace

int run_dump(int argc, char** argv) {
    const char* path = ZARN_SAMPLE_PATH;
    bool compact = false;
    bool have_path = false;
    uint32_t flags = ZARN_PARSE_ALL_SECTIONS | ZARN_PARSE_PAST_UNRECOGNISED;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return dump_usage(stdout);
        if (std::strcmp(argv[i], "--compact") == 0) {
            compact = true;
        } else if (std::strcmp(argv[i], "--sections") == 0 || std::strncmp(argv[i], "--sections=", 11) == 0) {
            const char* list = argv[i][10] == '=' ? argv[i] + 11 : i + 1 < argc ? argv[++i] : "";
            std::string error;
            if (!parse_section_list(list, flags, error)) {
                std::fprintf(stderr, "zarn dump: %s\n", error.c_str());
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

    std::string text;
    std::string error;
    if (!read_text(path, text, error)) {
        std::fprintf(stderr, "zarn dump: cannot read %s: %s\n", path, error.c_str());
        return 1;
    }

    result_storage storage;
    write_result_json(stdout, storage.parse(text, flags), compact ? -1 : 2);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace zarn_tool
