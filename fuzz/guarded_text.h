// The fuzz text on a guard buffer: its last byte is the last byte of a page
// followed by a PROT_NONE page, and its pages are made read-only, so a read
// past the end or any write into the text faults at once.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "report.h"
#include "support/guard_buffer.h"

namespace zarn_fuzz {

class guarded_text {
public:
    guarded_text(const uint8_t* data, size_t length)
        : buffer_(std::string_view(reinterpret_cast<const char*>(data), length)) {
        if (length == 0) return;
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const uintptr_t first_page = reinterpret_cast<uintptr_t>(buffer_.bytes()) & ~(page - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(buffer_.end());
        if (mprotect(reinterpret_cast<void*>(first_page), end - first_page, PROT_READ) != 0)
            fail("cannot make the text read-only");
    }

    const uint8_t* bytes() const { return buffer_.bytes(); }
    size_t size() const { return buffer_.size(); }

private:
    zarn_test::guard_buffer buffer_;
};

}  // namespace zarn_fuzz
