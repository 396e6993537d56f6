// Tells a beatmap from anything else by its first bytes, with the rule that
// every surface shares (zarn_rules_text_kind of include/zarn_rules.h): a
// beatmap is text whose first line (after a byte order mark) holds the
// format header "osu file format v" and a version number.
#pragma once

#include <cstddef>
#include <string_view>

#include "zarn_rules.h"

namespace zarn_tool {

enum class text_kind {
    beatmap = ZARN_TEXT_BEATMAP,
    empty = ZARN_TEXT_EMPTY,          // no bytes, or only blanks
    not_text = ZARN_TEXT_NOT_TEXT,    // a NUL byte or many control bytes near the start
    no_header = ZARN_TEXT_NO_HEADER,  // text whose first line holds no format header
};

// How many leading bytes decide the kind; a caller that only wants to know
// whether to read a file in full reads this many.
constexpr size_t kind_prefix_bytes = ZARN_TEXT_KIND_PREFIX;

// The kind of a text from its first kind_prefix_bytes bytes (or fewer).
text_kind kind_of_text(std::string_view text);

// The shared words for a kind that is not a beatmap (zarn_rules_text_kind_words:
// "empty file", ...), said after "not a beatmap: "; "beatmap" for a beatmap.
const char* describe(text_kind kind);

}  // namespace zarn_tool
