#include "beatmap_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "beatmap_kind.h"
#include "text_file.h"

namespace zarn_tool {

namespace fs = std::filesystem;

namespace {

// Why a path that lstat sees cannot be followed: a link to nothing, a link
// loop, or the error stat gave.
std::string unreachable_reason(const std::string& path, int stat_error) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (stat_error == ELOOP) return "link loop (too many levels of links)";
        if (stat_error == ENOENT) return "dangling link: its target does not exist";
    }
    return std::strerror(stat_error);
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string dotted_extension(const std::string& extension) {
    if (extension.empty() || extension[0] == '.') return extension;
    return "." + extension;
}

// A name that ends in the beatmap extension (or the one asked for) claims to
// be a beatmap, so the file is taken and judged: an empty or binary file under
// that name is a problem to report, not a file to pass over. Without an
// extension asked for, any other file is taken when its first line holds the
// format header.
bool beatmap_collector::named_as_beatmap(const std::string& path) const {
    return ends_with(path, extension_.empty() ? beatmap_extension : extension_);
}

bool beatmap_collector::selected(const std::string& path) const {
    if (named_as_beatmap(path)) return true;
    if (!extension_.empty()) return false;
    std::string prefix, error;
    if (!read_prefix(path.c_str(), kind_prefix_bytes, prefix, error)) return true;  // its read error is reported
    return kind_of_text(prefix) == text_kind::beatmap;
}

void beatmap_collector::add(const std::string& path) {
    if (path == "-") {
        files.push_back(path);
        return;
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        problems.push_back({path, unreachable_reason(path, errno)});
        return;
    }
    if (!first_visit({target.st_dev, target.st_ino})) return;
    if (!S_ISDIR(target.st_mode)) {
        files.push_back(path);
        return;
    }
    std::vector<std::string> found;
    walking_.assign(1, {target.st_dev, target.st_ino});
    walk(path, found);
    walking_.clear();
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

void beatmap_collector::take_entry(const std::string& path, std::vector<std::string>& found) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        problems.push_back({path, unreachable_reason(path, errno)});
        return;
    }
    const identity id{target.st_dev, target.st_ino};
    if (S_ISDIR(target.st_mode)) {
        if (std::find(walking_.begin(), walking_.end(), id) != walking_.end()) {
            problems.push_back({path, "link loop: leads back into a directory being walked"});
        } else if (first_visit(id)) {
            walking_.push_back(id);
            walk(path, found);
            walking_.pop_back();
        }
    } else if (S_ISREG(target.st_mode)) {
        if (selected(path) && first_visit(id)) found.push_back(path);
    } else if (named_as_beatmap(path)) {
        // A pipe or a device under a beatmap's name is reported, never
        // opened: reading it could wait or run forever.
        whole_file file;
        problems.push_back({path, whole_file_problem_text(whole_file_open(path.c_str(), 0, &file))});
    }
}

// Entries are taken in name order, so which of two links to one file is
// listed does not depend on the directory's order. An unreadable directory is
// reported and its siblings are still walked.
void beatmap_collector::walk(const std::string& directory, std::vector<std::string>& found) {
    std::error_code error;
    std::vector<std::string> names;
    fs::directory_iterator entries(directory, error), end;
    for (; !error && entries != end; entries.increment(error)) names.push_back(entries->path().string());
    if (error) problems.push_back({directory, error.message()});
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) take_entry(name, found);
}

}  // namespace zarn_tool
