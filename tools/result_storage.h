// Caller storage for the tools: a result record and arrays large enough for
// any text up to a given length, so that nothing a text holds is cut off.
// `zarn dump` sizes it for one text, each `zarn check` worker grows it to the
// longest text it meets, and the bench sizes it once for the whole corpus.
//
// The arrays are never zero-filled: the engine writes every element it
// reports, and pages it never writes are never touched, so a text costs
// resident memory for the records it holds, not for the capacity.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "zarn.h"
#include "zarn_fields.h"

namespace zarn_tool {

// What the arrays must hold room for.
struct text_extent {
    size_t bytes = 0;  // of the longest text

    static text_extent of(std::string_view text) { return {text.size()}; }
};

// One caller array: storage of a capacity, grown on demand, never cleared.
template <typename T>
class caller_array {
public:
    // Makes room for `capacity` elements; the old elements are not kept.
    void reserve(size_t capacity) {
        if (capacity <= capacity_) return;
        // Default-initialised, as make_unique_for_overwrite does (which the
        // C++ library of the WebAssembly build lacks): never zero-filled.
        storage_.reset(new T[capacity]);
        capacity_ = capacity;
    }
    T* data() const { return storage_.get(); }
    size_t capacity() const { return capacity_; }
    size_t bytes() const { return capacity_ * sizeof(T); }

private:
    std::unique_ptr<T[]> storage_;
    size_t capacity_ = 0;
};

class result_storage {
public:
    result_storage() = default;
    explicit result_storage(const text_extent& extent) { fit(extent); }

    // Grows every array to fit `extent`; none ever shrinks.
    void fit(const text_extent& extent);

    // The record a host hands over: every field 0, every array with its
    // storage and full capacity. Copying it restores the capacities.
    const zarn_result& fresh_result() const { return fresh_; }

    // Fits the arrays to `text`, parses it with the linked engine and
    // returns the result, which stays valid until the next call.
    const zarn_result& parse(std::string_view text, uint32_t flags);

    // Address space reserved for the arrays (resident only where written).
    size_t bytes() const;

private:
#define ZARN_STORAGE_MEMBER(unused, name, element, sections, number) caller_array<element> name##_;
    ZARN_CALLER_ARRAYS(ZARN_STORAGE_MEMBER, -)
#undef ZARN_STORAGE_MEMBER
    size_t fitted_bytes_ = 0;
    zarn_result fresh_{};
    zarn_result result_{};
};

}  // namespace zarn_tool
