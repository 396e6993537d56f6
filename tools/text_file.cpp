#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zarn_tool {

namespace {

bool read_stream(std::FILE* stream, std::string& text, std::string& error) {
    char chunk[1 << 16];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        text.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(stream)) {
        // A directory opens fine and fails here with EISDIR.
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool read_text(const char* path, std::string& text, std::string& error) {
    if (std::strcmp(path, "-") != 0) return read_file(path, text, error);
    text.clear();
    return read_stream(stdin, text, error);
}

// Reads straight into `text`, sized from the file's length: no stdio buffer
// in between, and the string's storage is reused from file to file.
bool read_file(const char* path, std::string& text, std::string& error) {
    text.clear();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    size_t used = 0;
    bool ok = ::fstat(fd, &status) == 0;
    if (ok) text.resize(static_cast<size_t>(status.st_size) + 1);  // +1 sees the end in one pass
    while (ok) {
        if (used == text.size()) text.resize(2 * text.size() + 4096);  // grew while being read
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got > 0) {
            used += static_cast<size_t>(got);
            if (used < text.size() && S_ISREG(status.st_mode)) break;  // a short read of a file is its end
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;  // a directory opens fine and fails here with EISDIR
        }
    }
    if (!ok) error = std::strerror(errno);
    ::close(fd);
    text.resize(used);
    return ok;
}

}  // namespace zarn_tool
