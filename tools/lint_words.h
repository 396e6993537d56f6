// The plain words of each finding of the diagnostic build.
#pragma once

#include <string>
#include <string_view>

#include "base/diagnostics.h"

namespace zarn_tool {

// The reason for `finding`. `field` is the text at the position the engine
// named (up to the next comma or the line end), `line` the whole line.
std::string finding_words(zarn_finding finding, std::string_view field, std::string_view line);

// Where the field of a finding ends: key values run to the line end, slider
// points to the next '|' or ',', everything else to the next ','.
std::string_view field_at(zarn_finding finding, std::string_view rest_of_line);

}  // namespace zarn_tool
