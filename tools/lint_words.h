// The plain words of each finding of the diagnostic build.
#pragma once

#include <string>
#include <string_view>

#include "base/diagnostics.h"

namespace zarn_tool {

// The reason for `finding`. `field` is the text at the position the engine
// named (up to the next comma or the line end), `line` the whole line.
std::string finding_words(zarn_finding finding, std::string_view field, std::string_view line);

// The name of the field at fault: a setting's key, or the field of a list
// line ("x", "beat_length", "edge_sets") at byte `column` (1-based) of
// `line`; empty for a finding about a whole line.
std::string field_name(zarn_finding finding, std::string_view line, size_t column);

// Where a finding about a whole line points: the sample set of a timing
// point is its fourth field. `column` where nothing finer is known.
size_t finding_column(zarn_finding finding, std::string_view line, size_t column);

// Where the field of a finding ends: key values run to the line end, slider
// points to the next '|' or ',', everything else to the next ','.
std::string_view field_at(zarn_finding finding, std::string_view rest_of_line);

}  // namespace zarn_tool
