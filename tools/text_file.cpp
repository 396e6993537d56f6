#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zarn_tool {

namespace {

bool read_stream(std::FILE* stream, text_buffer& text, std::string& error) {
    constexpr size_t chunk = 1 << 16;
    for (;;) {
        char* end = text.reserve(text.size() + chunk) + text.size();
        const size_t got = std::fread(end, 1, chunk, stream);
        text.set_size(text.size() + got);
        if (got < chunk) break;
    }
    if (std::ferror(stream)) {
        // A directory opens fine and fails here with EISDIR.
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

char* text_buffer::reserve(size_t capacity) {
    if (capacity > capacity_) {
        capacity = std::max(capacity, capacity_ + capacity_ / 2);
        std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (length_ != 0) std::memcpy(grown.get(), bytes_.get(), length_);
        bytes_ = std::move(grown);
        capacity_ = capacity;
    }
    return bytes_.get();
}

bool read_text(const char* path, text_buffer& text, std::string& error) {
    if (std::strcmp(path, "-") != 0) return read_file(path, text, error);
    text.clear();
    return read_stream(stdin, text, error);
}

// Reads straight into `text`, sized from the file's length: no stdio buffer
// in between.
bool read_file(const char* path, text_buffer& text, std::string& error) {
    text.clear();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    size_t used = 0, room = 0;
    bool ok = ::fstat(fd, &status) == 0;
    if (ok) room = static_cast<size_t>(status.st_size) + 1;  // +1 sees the end in one pass
    while (ok) {
        if (used == room) room = 2 * room + 4096;  // grew while being read
        char* bytes = text.reserve(room);
        const ssize_t got = ::read(fd, bytes + used, room - used);
        if (got > 0) {
            used += static_cast<size_t>(got);
            text.set_size(used);
            if (used < room && S_ISREG(status.st_mode)) break;  // a short read of a file is its end
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;  // a directory opens fine and fails here with EISDIR
        }
    }
    if (!ok) error = std::strerror(errno);
    ::close(fd);
    return ok;
}

bool read_prefix(const char* path, size_t limit, std::string& text, std::string& error) {
    text.assign(limit, '\0');
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    text.resize(std::fread(text.data(), 1, limit, stream));
    const bool ok = std::ferror(stream) == 0;
    if (!ok) error = std::strerror(errno);
    std::fclose(stream);
    return ok;
}

}  // namespace zarn_tool
