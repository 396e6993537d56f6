// Expands command-line paths into the beatmap files to read.
#pragma once

#include <string>
#include <vector>

namespace zarn_tool {

struct path_problem {
    std::string path;
    std::string reason;
};

// Appends the files that `path` names to `files`: a file as it is; for a
// directory every regular file below it, at any depth, whose name ends in
// ".beatmap", in sorted order. A path that does not exist, or a part of a tree
// that cannot be read, is appended to `problems`; the rest is still taken.
void collect_beatmaps(const std::string& path, std::vector<std::string>& files,
                      std::vector<path_problem>& problems);

}  // namespace zarn_tool
