#include "beatmap_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zarn_tool {

namespace fs = std::filesystem;

namespace {

bool is_beatmap(const fs::directory_entry& entry) {
    std::error_code ignored;
    return entry.path().extension() == ".beatmap" && entry.is_regular_file(ignored);
}

// Directory links are not followed, so a link to a parent cannot loop. An
// unreadable directory is reported and its siblings are still walked.
void walk_directory(const fs::path& directory, std::vector<std::string>& found,
                    std::vector<path_problem>& problems) {
    std::error_code error;
    fs::directory_iterator entries(directory, error), end;
    for (; !error && entries != end; entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        std::error_code ignored;
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
            walk_directory(entry.path(), found, problems);
        } else if (is_beatmap(entry)) {
            found.push_back(entry.path().string());
        }
    }
    if (error) problems.push_back({directory.string(), error.message()});
}

}  // namespace

void collect_beatmaps(const std::string& path, std::vector<std::string>& files,
                      std::vector<path_problem>& problems) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        problems.push_back({path, error ? error.message() : "No such file or directory"});
    } else if (fs::is_directory(status)) {
        std::vector<std::string> found;
        walk_directory(path, found, problems);
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    } else {
        files.push_back(path);
    }
}

}  // namespace zarn_tool
