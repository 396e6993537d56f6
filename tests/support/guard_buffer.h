// A text placed so that its last byte is the last byte of a readable page
// and the next page is PROT_NONE: any read past the end of the text crashes
// the test instead of passing unnoticed.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace zarn_test {

class guard_buffer {
public:
    explicit guard_buffer(std::string_view text) : size_(text.size()) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t data_pages = (size_ + page - 1) / page + 1;
        mapping_size_ = (data_pages + 1) * page;
        void* base = mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) std::abort();
        mapping_ = static_cast<uint8_t*>(base);
        uint8_t* guard = mapping_ + data_pages * page;
        mprotect(guard, page, PROT_NONE);
        data_ = guard - size_;
        if (size_ != 0) std::memcpy(data_, text.data(), size_);
    }
    guard_buffer(const guard_buffer&) = delete;
    guard_buffer& operator=(const guard_buffer&) = delete;
    ~guard_buffer() { munmap(mapping_, mapping_size_); }

    const char* data() const { return reinterpret_cast<const char*>(data_); }
    const uint8_t* bytes() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    size_t mapping_size_ = 0;
    uint8_t* mapping_ = nullptr;
    uint8_t* data_ = nullptr;
};

}  // namespace zarn_test
