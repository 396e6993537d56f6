#include "sections/hit_object_line.h"

#include "engine/lines.h"

namespace zarn {

namespace {

// The next line starts after LF, CR, or CR LF taken as one terminator.
const uint8_t* after_terminator(const uint8_t* terminator, const uint8_t* text_end) {
    const uint8_t* next = terminator + 1;
    if (*terminator == '\r' && next < text_end && *next == '\n') ++next;
    return next;
}

}  // namespace

zarn_hit_object_line zarn_read_hit_object_line(const uint8_t* start, const uint8_t* text_end) {
    zarn_hit_object_line line;
    line.start = start;
    const bool whole_block = text_end - start >= 32;
    line.block = whole_block ? simd::load32(start) : simd::load32_bounded(start, text_end);
    line.line_end_mask = simd::eq_either_mask32(line.block, '\r', '\n');
    line.comma_mask = simd::eq_mask32(line.block, ',');
    line.not_digit_mask = simd::not_digit_mask32(line.block);

    if (line.line_end_mask != 0) {
        // The zeros past the text end are no terminators, so this one is real.
        line.end = start + __builtin_ctz(line.line_end_mask);
        line.next = after_terminator(line.end, text_end);
    } else if (whole_block) {
        // A line longer than one block: the search goes on 32 bytes at a time.
        const zarn_line rest = zarn_find_line_end(start + 32, text_end);
        line.end = rest.start + rest.length;
        line.next = rest.next;
    } else {
        line.end = text_end;
        line.next = text_end;
    }
    return line;
}

}  // namespace zarn
