// zarn lint: every rejected value and line of a beatmap with its line
// number, section, text and reason in plain words, from the diagnostic build
// of the general path (src/base/diagnostics.h); on request also the lines
// that are passed over (storyboard lines, unknown keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zarn.h"

namespace zarn_tool {

// How much of a line a finding shows: a megabyte-long line is reported, not
// printed.
constexpr size_t shown_line_bytes = 240;

struct lint_finding {
    size_t line = 0;        // 1-based
    size_t column = 0;      // 1-based byte column of the value or field at fault
    std::string section;    // "[HitObjects]", or "" before the first section
    std::string text;       // the line without its line end, cut after shown_line_bytes
    size_t text_length = 0; // of the whole line
    std::string reason;     // plain words
    bool rejected = true;   // false: passed over, not counted as dropped
};

// Parses `text` with the diagnostic build into `result` (prepared by the
// caller: arrays, capacities, starting values) and returns what it found,
// in the order the engine met it. Passed-over lines only when asked.
std::vector<lint_finding> diagnose(std::string_view text, zarn_result& result, uint32_t flags, bool with_ignored);

}  // namespace zarn_tool
