// Expands command-line paths into the beatmap files to read.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zarn_tool {

struct path_problem {
    std::string path;
    std::string reason;
};

// Collects files from the paths of one run. A file named is taken as it is,
// whatever it holds. Below a directory, at any depth, a regular file is taken
// when its name ends in the extension (".beatmap" unless another is given),
// whatever it holds, or, when no extension is given, when its first line holds
// the format header; a file that cannot be opened is taken too,
// so that its read error is reported. Below a directory, something that is
// not a regular file (a named pipe, a device, a socket) under such a name is
// a problem, never opened. Links are followed wherever they are
// met, named or in a walk: a dangling link or a link that leads back into a
// directory being walked is one problem, and a file or directory reached
// twice is taken once. What cannot be read is appended to `problems`; the
// rest is still taken.
class beatmap_collector {
public:
    explicit beatmap_collector(std::string extension = {}) : extension_(std::move(extension)) {}

    void add(const std::string& path);

    std::vector<std::string> files;
    std::vector<path_problem> problems;

private:
    using identity = std::pair<dev_t, ino_t>;

    void walk(const std::string& directory, std::vector<std::string>& found);
    void take_entry(const std::string& path, std::vector<std::string>& found);
    bool first_visit(const identity& id) { return seen_.insert(id).second; }
    bool named_as_beatmap(const std::string& path) const;
    bool selected(const std::string& path) const;

    std::string extension_;          // ".beatmap", or empty for any name
    std::set<identity> seen_;        // files and directories taken so far
    std::vector<identity> walking_;  // the directories from a named one down to the current one
};

inline const std::string beatmap_extension = ".beatmap";

// ".beatmap" for "beatmap" or ".beatmap"; empty stays empty.
std::string dotted_extension(const std::string& extension);

}  // namespace zarn_tool
