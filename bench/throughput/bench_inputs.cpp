// Reading and measuring the bench's input texts.
#include "bench_inputs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "text_file.h"

namespace zarn_tool {

namespace {

namespace fs = std::filesystem;

// Compares the lowercased extension with ".beatmap", so "x.BEATMAP" is taken too; a name with no
// extension gives an empty string and is left out.
bool has_beatmap_extension(const fs::path& path) {
    std::string extension = path.extension().string();
    // Each char goes through unsigned char before std::tolower, because passing a negative char
    // value to it is undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".beatmap";
}

// Reads the whole file and stores a copy of its bytes under the path as given; a file that cannot
// be read is reported and skipped, and the reason from read_file is dropped.
void add_file(const fs::path& path, std::vector<bench_text>& texts, std::vector<std::string>& problems) {
    text_buffer buffer;
    std::string reason;  // not shown: every unreadable file is reported alike
    if (!read_file(path.c_str(), buffer, reason)) {
        problems.push_back(path.string() + ": cannot read");
        return;
    }
    texts.push_back(bench_text{path.string(), std::string(buffer.view())});
}

void add_directory(const fs::path& directory, std::vector<bench_text>& texts, std::vector<std::string>& problems) {
    std::vector<fs::path> found;
    std::error_code error;
    // Unreadable subdirectories are skipped rather than ending the walk, and the error_code
    // overloads keep failures from throwing.
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
    // The walk stops at the first iteration error, but the files found until then are still loaded
    // below.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code kind_error;
        // An entry whose kind cannot be read is treated as not regular and left out.
        if (it->is_regular_file(kind_error) && has_beatmap_extension(it->path())) found.push_back(it->path());
    }
    if (error) problems.push_back(directory.string() + ": " + error.message());
    // Sorting makes the order of the texts independent of the order the directory listing returns.
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found) add_file(path, texts, problems);
}

}  // namespace

std::vector<bench_text> load_bench_files(const std::vector<std::string>& paths, std::vector<std::string>& problems) {
    std::vector<bench_text> texts;
    for (const std::string& argument : paths) {
        std::error_code error;
        const fs::path path(argument);
        // With the error_code overload, a path whose status cannot be read is not a directory and
        // falls through to the exists check.
        if (fs::is_directory(path, error)) {
            add_directory(path, texts, problems);
        } else if (fs::exists(path, error)) {
            add_file(path, texts, problems);
        } else {
            problems.push_back(argument + ": no such file or directory");
        }
    }
    return texts;
}

// Lines end at CR, LF or CR LF. For "a\r\nbc\n": the CR at 1 closes "a" (length 1) and the LF is
// skipped; the LF at 5 closes "bc" (length 2); 2 lines, longest 2. An empty text has 0 lines.
corpus_figures measure_corpus(const std::vector<bench_text>& texts) {
    corpus_figures figures;
    figures.texts = texts.size();
    for (const bench_text& text : texts) {
        const std::string& bytes = text.text;
        size_t lines = 0, line_start = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n') continue;
            figures.longest_line = std::max(figures.longest_line, i - line_start);
            ++lines;
            // A CR directly followed by LF is one line end, so the LF is stepped over and not
            // counted again.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            line_start = i + 1;
        }
        // Bytes after the last line end form one more line; a text that ends with a line end adds
        // no empty line.
        if (line_start < bytes.size()) {
            ++lines;
            figures.longest_line = std::max(figures.longest_line, bytes.size() - line_start);
        }
        figures.bytes += bytes.size();
        figures.lines += lines;
        figures.largest_text = std::max(figures.largest_text, bytes.size());
        figures.most_lines = std::max(figures.most_lines, lines);
    }
    return figures;
}

// Creates the directory and any missing parents first, then writes each text in binary at
// directory/name, stopping at the first text that fails.
bool write_corpus_files(const std::vector<bench_text>& texts, const std::string& directory, std::string& problem) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        problem = directory + ": " + error.message();
        return false;
    }
    for (const bench_text& text : texts) {
        const fs::path path = fs::path(directory) / text.name;
        FILE* file = std::fopen(path.c_str(), "wb");
        // A text counts as written only when fopen succeeded and fwrite took every byte.
        const bool ok = file != nullptr && std::fwrite(text.text.data(), 1, text.text.size(), file) == text.text.size();
        // fclose is checked too, because buffered bytes are only written out at close and can fail
        // there.
        if (file != nullptr && std::fclose(file) != 0) problem = path.string() + ": cannot write";
        if (!ok || !problem.empty()) {
            if (problem.empty()) problem = path.string() + ": cannot write";
            return false;
        }
    }
    return true;
}

}  // namespace zarn_tool
