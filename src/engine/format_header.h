// The header line of a document: "osu file format v" and a version number,
// anywhere in a line before the first section.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarn {

// Searches the line for the header text; at its first occurrence an optional
// sign and the digits after it are stored into `format_version`, saturated to
// the 32-bit signed range. A line without digits there changes nothing.
void zarn_read_format_header(size_t length, const uint8_t* line, int32_t* format_version);

}  // namespace zarn
