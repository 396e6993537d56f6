#include "result_storage.h"

#include <algorithm>

#include "zarn_rules.h"

namespace zarn_tool {

namespace {

template <typename T>
void grow(caller_array<T>& array, size_t needed, T*& pointer, uint64_t& count) {
    array.reserve(needed);
    pointer = array.data();
    count = array.capacity();
}

}  // namespace

// The capacities follow from the length alone (the rule of zarn_rules.h),
// so no pass over the text is needed to size the arrays: a generous
// capacity costs address space only, never resident memory.
void result_storage::fit(const text_extent& extent) {
    const size_t n = std::max(extent.bytes, fitted_bytes_);
    fitted_bytes_ = n;
    fresh_ = zarn_result{};
#define ZARN_FIT_ARRAY(unused, name, element, sections, number)                                               \
    grow(name##_, zarn_array_capacity(number, n, ZARN_LINES_UNCOUNTED), fresh_.name, \
         fresh_.name##_count);
    ZARN_CALLER_ARRAYS(ZARN_FIT_ARRAY, -)
#undef ZARN_FIT_ARRAY
}

const zarn_result& result_storage::parse(std::string_view text, uint32_t flags) {
    if (text.size() > fitted_bytes_) fit(text_extent::of(text));
    result_ = fresh_;
    zarn_engine_v2()->parse(text.data(), text.size(), &result_, zarn_options{flags, {0, 0}});
    return result_;
}

size_t result_storage::bytes() const {
    size_t total = 0;
#define ZARN_ADD_BYTES(unused, name, element, sections, number) total += name##_.bytes();
    ZARN_CALLER_ARRAYS(ZARN_ADD_BYTES, -)
#undef ZARN_ADD_BYTES
    return total;
}

}  // namespace zarn_tool
