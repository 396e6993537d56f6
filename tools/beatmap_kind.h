// Tells a beatmap from anything else by its first bytes: a beatmap is text
// whose first line (after a byte order mark) holds the format header
// "osu file format v" and a version number.
#pragma once

#include <string_view>

namespace zarn_tool {

enum class text_kind {
    beatmap,
    empty,       // no bytes, or only blanks
    not_text,    // a NUL byte or many control bytes near the start
    no_header,   // text whose first line holds no format header
};

// How many leading bytes decide the kind; a caller that only wants to know
// whether to read a file in full reads this many.
constexpr size_t kind_prefix_bytes = 4096;

// The kind of a text from its first kind_prefix_bytes bytes (or fewer).
text_kind kind_of_text(std::string_view text);

// Plain words for a kind that is not a beatmap: "empty file", ...
const char* describe(text_kind kind);

}  // namespace zarn_tool
