// Parses a document placed on a guard buffer into a result record whose
// arrays have the given capacities. Every document-level test goes through
// this, so any read past the end of a text crashes.
#pragma once

#include <string_view>

#include "support/caller_arrays.h"
#include "support/guard_buffer.h"
#include "zarn.h"

namespace zarn_test {

class parsed_document : public caller_arrays {
public:
    explicit parsed_document(std::string_view text, uint32_t flags = ZARN_PARSE_ALL_SECTIONS,
                             capacities caps = {}, const zarn_result* initial = nullptr)
        : caller_arrays(caps), text_(text) {
        if (initial != nullptr) result = *initial;
        hand_to(result);
        zarn_options options{};
        options.flags = flags;
        zarn_engine_v2()->parse(text_.data(), text_.size(), &result, options);
    }

    // The text as the engine saw it, for checking that spans point into it.
    const guard_buffer& text() const { return text_; }
    std::string_view span(const zarn_span& s) const { return {s.data, static_cast<size_t>(s.length)}; }
    bool points_into_text(const zarn_span& s) const {
        return s.length == 0 ? true
                             : s.data >= text_.data() && s.data + s.length <= text_.data() + text_.size();
    }

    zarn_result result{};

private:
    guard_buffer text_;
};

}  // namespace zarn_test
