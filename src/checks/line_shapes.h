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

// A set of shapes: bit n for line_shape n.
using shape_set = uint8_t;
constexpr shape_set shape_bit(line_shape shape) { return static_cast<shape_set>(1u << static_cast<unsigned>(shape)); }

// What a plain number may begin with; a line's first byte is no blank.
inline bool may_begin_number(uint8_t c) { return static_cast<uint8_t>(c - '0') <= 9 || c == '-' || c == '+' || c == '.'; }

// Which of a timing point and numbers shape_of_line may give a line that
// begins as a number and holds no ':' or '|': neither (0) when a byte of it
// is no digit, sign, point, comma or blank, else the one its count of fields
// allows. Blocks of 32 bytes are loaded up to `text_end`, the end of the
// text that holds the line.
shape_set unmarked_number_shapes(const uint8_t* line, size_t length, const uint8_t* text_end);

// Whether shape_of_line may give the line one of `shapes` (never "other"),
// where `marked` tells whether the line holds a ':' or '|': a setting needs a
// ':', a hit object a ':' or '|', and a timing point or a line of numbers
// neither.
inline bool may_have_shape(const uint8_t* line, size_t length, const uint8_t* text_end, shape_set shapes, bool marked) {
    if (!may_begin_number(line[0])) return marked && (shapes & shape_bit(line_shape::setting)) != 0;
    if (marked) return (shapes & shape_bit(line_shape::hit_object)) != 0;
    const shape_set unmarked = shape_bit(line_shape::timing_point) | shape_bit(line_shape::numbers);
    return (shapes & unmarked) != 0 && (unmarked_number_shapes(line, length, text_end) & shapes) != 0;
}

}  // namespace zarn::checks
