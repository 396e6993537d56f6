#include "beatmap_kind.h"

#include "zarn_rules.h"

namespace zarn_tool {

text_kind kind_of_text(std::string_view text) {
    return static_cast<text_kind>(zarn_rules_text_kind(text.data(), text.size()));
}

const char* describe(text_kind kind) {
    switch (kind) {
        case text_kind::beatmap: return "beatmap";
        case text_kind::empty: return "empty file";
        case text_kind::not_text: return "not text (binary data)";
        case text_kind::no_header: return "no format header in the first line";
    }
    return "";
}

}  // namespace zarn_tool
