// Reads a whole beatmap into memory for the engine.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zarn_tool {

// The bytes of one text, in storage that is reused from file to file and
// never zero-filled: a check of many files writes each byte once, when it is
// read.
class text_buffer {
public:
    std::string_view view() const { return {bytes_.get(), length_}; }
    size_t size() const { return length_; }

    // Room for `capacity` bytes; the bytes held are kept.
    char* reserve(size_t capacity);
    void set_size(size_t length) { length_ = length; }
    void clear() { length_ = 0; }

private:
    std::unique_ptr<char[]> bytes_;
    size_t capacity_ = 0;
    size_t length_ = 0;
};

// Reads the file at `path` into `text`. On failure returns false and leaves
// a short reason, such as "No such file or directory", in `error`.
bool read_file(const char* path, text_buffer& text, std::string& error);

// The same, where "-" reads standard input.
bool read_text(const char* path, text_buffer& text, std::string& error);

// Reads at most `limit` bytes from the start of the file at `path`.
bool read_prefix(const char* path, size_t limit, std::string& text, std::string& error);

}  // namespace zarn_tool
