// The texts the bench parses: the generated corpus or beatmap files from disk,
// and the figures about them that size the caller arrays and the report.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "corpus.h"

namespace zarn_tool {

using bench_text = zarn_corpus::corpus_file;

// Loads every FILE argument and every *.osu below each DIR argument (in
// sorted order). Unreadable paths are reported in `problems` and skipped.
std::vector<bench_text> load_bench_files(const std::vector<std::string>& paths, std::vector<std::string>& problems);

struct corpus_figures {
    size_t texts = 0;
    size_t bytes = 0;
    size_t lines = 0;              // by the line rules: CR, LF or CR LF; a last line without an end counts
    size_t largest_text = 0;       // bytes
    size_t most_lines = 0;         // lines of the text that has the most
    size_t longest_line = 0;       // bytes
};

corpus_figures measure_corpus(const std::vector<bench_text>& texts);

// Writes every text into `directory` under its name; false on the first failure.
bool write_corpus_files(const std::vector<bench_text>& texts, const std::string& directory, std::string& problem);

}  // namespace zarn_tool
