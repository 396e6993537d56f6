#include "base/lines.h"

#include <bit>
#include <cstring>

#include "simd/block.h"

namespace zarn {

size_t zarn_trim_header_trailer(size_t length, const uint8_t* line) {
    // Trailing blanks are trimmed sixteen bytes at a time while a whole block
    // is blank, then byte by byte.
    while (length >= 16) {
        const simd::v16 block = simd::load16(line + length - 16);
        const uint16_t not_blank = static_cast<uint16_t>(~simd::movemask16(simd::space_tab_lanes(block)));
        if (not_blank != 0) return length - 16 + (15 - std::countl_zero(not_blank)) + 1;
        length -= 16;
    }
    while (length > 0 && is_space_or_tab(line[length - 1])) --length;
    return length;
}

size_t zarn_header_name_length(size_t length, const uint8_t* line) {
    if (length < 2 || line[0] != '[') return 0;
    const size_t trimmed = zarn_trim_header_trailer(length, line);
    if (trimmed < 2 || line[trimmed - 1] != ']') return 0;
    return trimmed;
}

const uint8_t* zarn_find_byte(const uint8_t* p, const uint8_t* last, uint8_t byte) {
    while (last - p >= 32) {
        const uint32_t mask = simd::eq_mask32(simd::load32(p), byte);
        if (mask != 0) return p + std::countr_zero(mask);
        p += 32;
    }
    // The rest, under 32 bytes, byte by byte: the byte sought is often near,
    // and a copy of the rest into a block would cost more.
    while (p < last && *p != byte) ++p;
    return p;
}

const uint8_t* zarn_find_section_header(const uint8_t* first, const uint8_t* last) {
    const uint8_t* p = first;
    while (p < last) {
        const uint8_t* bracket = zarn_find_byte(p, last, '[');
        if (bracket == last) return last;
        p = bracket + 1;
        if (bracket != first && !is_line_end(bracket[-1])) continue;
        const zarn_line line = zarn_find_line_end(bracket, last);
        if (zarn_header_name_length(line.length, line.start) != 0) return bracket;
        p = line.next;
    }
    return last;
}

zarn_classified_line zarn_classify_list_line_slowly(size_t length, const uint8_t* line) {
    const uint8_t first = line[0];
    if (first == '[') {
        if (zarn_header_name_length(length, line) != 0) return {zarn_line_kind::header, line};
        return {zarn_line_kind::data, line};
    }
    const uint8_t* p = line;
    const uint8_t* end = line + length;
    if (first <= 0x20) {
        while (p < end && is_blank(*p)) ++p;
        if (p == end) return {zarn_line_kind::skip, p};
    }
    if (end - p >= 2 && p[0] == '/' && p[1] == '/') return {zarn_line_kind::skip, p};
    return {zarn_line_kind::data, p};
}

}  // namespace zarn
