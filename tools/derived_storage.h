// Caller storage for the derived values of one parse result: the arrays
// are sized by the library's own sizes call, grown on demand, never cleared.
#pragma once

#include "result_storage.h"
#include "zarn_play.h"
#include "zarn_play_fields.h"

namespace zarn_tool {

class derived_storage {
public:
    // Sizes the arrays for `result` and derives it with the linked library;
    // the record stays valid until the next call.
    const zarn_derived& derive(const zarn_result& result);

    // Sizes the arrays for `result` without deriving (the bench sizes once).
    void fit(const zarn_result& result);

    // The record with every array at its full capacity.
    zarn_derived fresh() const;

private:
#define ZARN_DERIVED_MEMBER(unused, name, element) caller_array<element> name##_;
    ZARN_DERIVED_ARRAYS(ZARN_DERIVED_MEMBER, -)
#undef ZARN_DERIVED_MEMBER
    zarn_derived derived_{};
};

}  // namespace zarn_tool
