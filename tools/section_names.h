// Option bits by name, for the command line: "general,editor,hitobjects",
// "all", or a number such as 0x1fe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zarn.h"

namespace zarn_tool {

// The sections that dump, check, lint and the Python binding read unless told
// otherwise: all eight.
constexpr uint32_t default_sections = ZARN_PARSE_ALL_SECTIONS;

// Reads a comma-separated list into option bits. Names are the section names
// without brackets (general, editor, metadata, difficulty, events,
// timingpoints, colours, hitobjects), "all" for every section and
// "pastunrecognised"; case, '-' and '_' do not matter, so "hit_objects" and
// "hitobjects" are one name. A number may only hold the defined bits (0x3fe).
// On failure returns false and names the item that was not understood in
// `error`.
bool parse_section_list(std::string_view list, uint32_t& flags, std::string& error);

// The names accepted by parse_section_list, for usage texts.
const char* section_list_help();

// A section header as the text writes it ("[TimingPoints]") by the name the
// options give it ("timing_points"), for the JSON reports; a header of no
// known section stays as it is.
std::string section_option_name(std::string_view header);

}  // namespace zarn_tool
