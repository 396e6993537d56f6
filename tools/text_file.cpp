#include "text_file.h"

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

bool read_file(const char* path, std::string& text, std::string& error) {
    text.clear();
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool ok = read_stream(stream, text, error);
    std::fclose(stream);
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
