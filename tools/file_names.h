// File names as reports show them. A name is any bytes but '/' and NUL, so
// it may hold line ends and other control bytes, or bytes that are not UTF-8:
// printed as they are, they would break a line of a report or name a file
// that does not exist.
#pragma once

#include <string>
#include <string_view>

#include "result_json.h"

namespace zarn_tool {

// The name for a line of text: each control byte (below 0x20, and 0x7f) and
// each byte that is not part of valid UTF-8 written as \xHH (two hex digits).
std::string printable_name(std::string_view name);

// Whether the name is valid UTF-8 and so can be a JSON string as it is.
bool is_utf8(std::string_view name);

// Stores the name under `key` of a JSON record: as it is when it is UTF-8;
// otherwise `key` holds printable_name and `key` + "_hex" holds every byte of
// the name in hexadecimal, from which the name is found again exactly.
void put_name(json& record, const std::string& key, std::string_view name);

}  // namespace zarn_tool
