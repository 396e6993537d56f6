// Reads a whole beatmap into memory for the engine, by the rules of
// common/whole_file.h: regular files to their end, standard input ("-") as
// a stream, anything else refused, a text longer than the limit reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "whole_file.h"

namespace zarn_tool {

// The bytes of one text, in storage that is reused from file to file and
// never zero-filled: a check of many files writes each byte once, when it is
// read.
class text_buffer {
public:
    std::string_view view() const { return {bytes_.get(), length_}; }
    size_t size() const { return length_; }

    // Room for `capacity` bytes; the bytes held are kept. Null when the
    // memory cannot be had.
    char* reserve(size_t capacity);
    void set_size(size_t length) { length_ = length; }
    void clear() { length_ = 0; }

private:
    std::unique_ptr<char[]> bytes_;
    size_t capacity_ = 0;
    size_t length_ = 0;
};

// The longest text read unless --max-size says otherwise.
constexpr uint64_t default_max_size = WHOLE_FILE_DEFAULT_LIMIT;

// Reads the regular file at `path` into `text`. On failure returns false and
// leaves a short reason, such as "No such file or directory" or "not a
// regular file: a named pipe ...", in `error`.
bool read_file(const char* path, text_buffer& text, std::string& error, uint64_t max_size = default_max_size);

// The same, where "-" reads standard input to its end.
bool read_text(const char* path, text_buffer& text, std::string& error, uint64_t max_size = default_max_size);

// The same, where a pipe is read as a stream too: a list of paths may come
// from `<(find ...)`. A named pipe is opened without waiting for a writer;
// with none, it reads as empty.
bool read_list(const char* path, text_buffer& text, std::string& error, uint64_t max_size = default_max_size);

// Reads at most `limit` bytes from the start of the regular file at `path`.
bool read_prefix(const char* path, size_t limit, std::string& text, std::string& error);

// A size such as "1048576", "64K", "512M" or "3G" (powers of 1024) into
// bytes; false when it is none.
bool parse_size(const char* text, uint64_t& bytes);

}  // namespace zarn_tool
