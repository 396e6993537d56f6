// A caller array of `capacity` records with one slot behind it, every byte
// of which holds a marker that the code under test must leave alone:
// nothing may be written at or beyond a capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zarn_test {

template <typename T>
class guarded_array {
public:
    static constexpr uint8_t marker = 0xA5;

    explicit guarded_array(size_t capacity) : capacity_(capacity), storage_(capacity + 1) {
        std::memset(static_cast<void*>(storage_.data()), marker, storage_.size() * sizeof(T));
    }

    T* data() { return storage_.data(); }
    uint64_t capacity() const { return capacity_; }

    bool slot_behind_untouched() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&storage_[capacity_]);
        for (size_t i = 0; i < sizeof(T); ++i) {
            if (bytes[i] != marker) return false;
        }
        return true;
    }

    // The first `count` records.
    std::vector<T> first(uint64_t count) const {
        return {storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(count)};
    }

private:
    size_t capacity_;
    std::vector<T> storage_;
};

}  // namespace zarn_test
