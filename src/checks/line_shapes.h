// The shape of a data line, whatever section it stands in: a setting
// ("Key: value"), a timing point (two, seven or eight plain numbers) or a
// hit object (five numbers, then a hit sample, a path or an end time with
// its hit sample). A line of three to six plain numbers may be either of
// the last two (a hit circle without its hit sample, an old timing line):
// "numbers". Lines of any other shape (events, storyboard lines, colours)
// are "other".
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarn::checks {

enum class line_shape : uint8_t { other, setting, timing_point, hit_object, numbers };

struct shaped_line {
    line_shape shape;
    size_t key_length;   // a setting: its key, trimmed
    const uint8_t* key;
};

shaped_line shape_of_line(const uint8_t* line, size_t length);

}  // namespace zarn::checks
