/*
 * Wraps the shared zarn_rules text-kind functions, saying "beatmap" when those give no words for a
 * kind.
 */
#include "beatmap_kind.h"

#include "zarn_rules.h"

namespace zarn_tool {

text_kind kind_of_text(std::string_view text) {
    return static_cast<text_kind>(zarn_rules_text_kind(text.data(), text.size()));
}

const char* describe(text_kind kind) {
    const char* words = zarn_rules_text_kind_words(static_cast<int>(kind));
    return words ? words : "beatmap";
}

}  // namespace zarn_tool
