/*
 * Loads texts into a reusable text_buffer through the whole-file loaders. The loaders call
 * reserve_in with the buffer as context for room, report a length and a problem code, and finish
 * stores the length and turns the code into a message. read_text adds standard input, and
 * read_list adds named pipes, opened without waiting for a writer. read_prefix and parse_size
 * serve smaller needs of the tools.
 */
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zarn_tool {

namespace {

uint8_t* reserve_in(void* context, uint64_t capacity) {
    // A capacity above SIZE_MAX cannot be a size_t, as in a 32-bit build, so it is refused with
    // null rather than truncated.
    if (capacity > SIZE_MAX) return nullptr;
    return reinterpret_cast<uint8_t*>(static_cast<text_buffer*>(context)->reserve(static_cast<size_t>(capacity)));
}

bool finish(int problem, uint64_t length, uint64_t max_size, text_buffer& text, std::string& error) {
    // The length is stored even when a problem is reported, so the buffer holds whatever the
    // loader gave.
    text.set_size(static_cast<size_t>(length));
    if (problem == 0) return true;
    error = whole_file_problem_text(problem);
    if (problem == whole_file_too_large)
        error += " of " + std::to_string(max_size) + " bytes (--max-size raises it)";
    return false;
}

}  // namespace

char* text_buffer::reserve(size_t capacity) {
    if (capacity > capacity_) {
        // Growth is at least half the old capacity, so repeated small requests stay cheap; for
        // example, a capacity of 1000 asked for 1001 becomes 1500.
        capacity = std::max(capacity, capacity_ + capacity_ / 2);
        std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
        // On failure the old storage and its bytes are left as they were.
        if (grown == nullptr) return nullptr;
        // Only the `length_` bytes held are copied, which is why callers clear before loading a
        // new text.
        if (length_ != 0) std::memcpy(grown.get(), bytes_.get(), length_);
        bytes_ = std::move(grown);
        capacity_ = capacity;
    }
    // An empty file still gets a valid address, never a null one.
    if (bytes_ == nullptr) return reserve(1);
    return bytes_.get();
}

bool read_file(const char* path, text_buffer& text, std::string& error, uint64_t max_size) {
    // Clearing drops the previous file's length, so growing the buffer copies none of its old
    // bytes.
    text.clear();
    uint64_t length = 0;
    const int problem = whole_file_load(path, max_size, reserve_in, &text, &length);
    return finish(problem, length, max_size, text, error);
}

bool read_text(const char* path, text_buffer& text, std::string& error, uint64_t max_size) {
    if (std::strcmp(path, "-") != 0) return read_file(path, text, error, max_size);
    text.clear();
    uint64_t length = 0;
    const int problem = whole_stream_load(STDIN_FILENO, max_size, reserve_in, &text, &length);
    return finish(problem, length, max_size, text, error);
}

bool read_list(const char* path, text_buffer& text, std::string& error, uint64_t max_size) {
    // The pipe path is tried only after read_text fails, for example on a named pipe that a
    // regular-file read refuses.
    if (!read_text(path, text, error, max_size)) {
        struct stat status {};
        if (::stat(path, &status) != 0 || !S_ISFIFO(status.st_mode)) return false;
        // O_NONBLOCK keeps open from waiting for a writer to appear on the pipe.
        const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) return false;  // keeps the reason read_text gave
        // Blocking reads from here: they wait for a writer's data, and give
        // the end at once when no writer holds the pipe.
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        text.clear();
        // The earlier refusal no longer applies once the pipe is read as a stream.
        error.clear();
        uint64_t length = 0;
        const int problem = whole_stream_load(descriptor, max_size, reserve_in, &text, &length);
        ::close(descriptor);
        return finish(problem, length, max_size, text, error);
    }
    return true;
}

bool read_prefix(const char* path, size_t limit, std::string& text, std::string& error) {
    whole_file file;
    const int problem = whole_file_open(path, UINT64_MAX, &file);
    if (problem != 0) {
        error = whole_file_problem_text(problem);
        return false;
    }
    text.assign(limit, '\0');
    // A single read call is made, so fewer than `limit` bytes may come back, and the string is
    // trimmed to what arrived.
    const ssize_t got = ::read(file.descriptor, text.data(), limit);
    // errno is saved before the close, which may change it.
    const int read_error = errno;
    whole_file_close(&file);
    if (got < 0) {
        error = std::strerror(read_error);
        return false;
    }
    text.resize(static_cast<size_t>(got));
    return true;
}

bool parse_size(const char* text, uint64_t& bytes) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // A leading '-' is refused, since strtoull would otherwise negate the value into a huge one.
    if (end == text || errno != 0 || *text == '-') return false;
    unsigned shift = 0;
    switch (*end) {
        case '\0': break;
        case 'k': case 'K': shift = 10; ++end; break;
        case 'm': case 'M': shift = 20; ++end; break;
        case 'g': case 'G': shift = 30; ++end; break;
        case 't': case 'T': shift = 40; ++end; break;
        default: return false;
    }
    // The check keeps the shift from overflowing. For example, "64K" is 64 shifted by 10, giving
    // 65536, while any value of 2^24 or more with 'T' is refused.
    if (*end != '\0' || value > (UINT64_MAX >> shift)) return false;
    bytes = static_cast<uint64_t>(value) << shift;
    return true;
}

}  // namespace zarn_tool
