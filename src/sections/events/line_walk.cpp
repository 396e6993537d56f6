// The [Events] section: background and video file names, break periods, and
// a count of every other event line (storyboard objects and commands,
// unknown kinds).
#include "sections/events/line_walk.h"

#include <array>
#include <cstring>

#include "base/config.h"
#include "base/diagnostics.h"
#include "base/lines.h"
#include "base/spans.h"
#include "sections/events/event_kinds.h"
#include "sections/events/event_lines.h"
#include "sections/events/line_end_walk.h"
#include "simd/attributes.h"
#include "simd/swar.h"

namespace zarn {

namespace {

// The longest kind in the line table ("Video", "Break"); a longer first
// field is counted without a lookup.
constexpr size_t longest_kind = 5;

// An event line, whole: its kind is the text before the first comma.
void handle_event_line(zarn_result* result, uint64_t* break_count, zarn_text line, int32_t time_offset) {
    const size_t searched = line.length < longest_kind + 1 ? line.length : longest_kind + 1;
    const uint8_t* comma = zarn_find_byte(line.data, line.data + searched, ',');
    if (comma == line.data + searched) {
        ++result->ignored_event_lines;  // no comma, or a first field too long for any kind
        zarn_report(result, zarn_finding::event_not_decoded, line.data);
        return;
    }
    const size_t kind_length = static_cast<size_t>(comma - line.data);
    const uint8_t* rest = line.data + kind_length + 1;
    const uint8_t* line_end = line.data + line.length;
    switch (zarn_lookup_event_kind(kind_length, line.data)) {
        case zarn_event_kind::background:
            zarn_parse_background_event(result, break_count, rest, line_end, time_offset);
            break;
        case zarn_event_kind::video:
            zarn_parse_video_event(result, break_count, rest, line_end, time_offset);
            break;
        case zarn_event_kind::break_period:
            zarn_parse_break_event(result, break_count, rest, line_end, time_offset);
            break;
        case zarn_event_kind::unknown:
            ++result->ignored_event_lines;
            zarn_report(result, zarn_finding::event_not_decoded, line.data);
            break;
    }
}

// Indented lines are storyboard commands, '_' lines the older spelling of
// them; a line starting with another control byte cannot name a kind either.
bool counted_without_lookup(zarn_text line, const uint8_t* data) {
    return data != line.data || line.data[0] <= 0x20 || line.data[0] == '_';
}

// A line by the general rules: skipped, a header (false), counted, or
// handed to its kind.
bool handle_line(zarn_result* result, uint64_t* break_count, uint32_t* counted, zarn_text line,
                 int32_t time_offset) {
    const zarn_classified_line kind = zarn_classify_list_line(line.length, line.data);
    if (kind.kind == zarn_line_kind::header) return false;
    if (kind.kind == zarn_line_kind::skip) return true;
    if (counted_without_lookup(line, kind.data)) {
        ++*counted;
        zarn_report(result, zarn_finding::event_not_decoded, line.data);
    } else {
        handle_event_line(result, break_count, line, time_offset);
    }
    return true;
}

// ---- the shipped build's fast step, tried first by the walk

// The lines counted by their first bytes, as the general rules count them:
// '_'; one or two spaces before a byte that is no blank and no '/'
// (storyboard commands); and a line of six bytes or more that starts with
// such a byte and has no comma in its first six, whose first field is too
// long for any kind ("Sprite", "Animation"). Which form a line has is
// data, so the forms are told apart by a class per byte and one bit table
// instead of a branch per test. The test may decline a line that the
// general rules count too ('[' is classed as no plain byte); it never takes
// one they would not count.
enum first_byte_class : uint8_t { other_byte, plain_byte, space_byte, underscore_byte };

constexpr std::array<uint8_t, 256> make_first_byte_classes() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) classes[c] = zarn_is_plain_lead(static_cast<uint8_t>(c)) ? plain_byte : other_byte;
    classes['['] = other_byte;
    classes[' '] = space_byte;
    classes['_'] = underscore_byte;
    return classes;
}
constexpr std::array<uint8_t, 256> first_byte_classes = make_first_byte_classes();

// Bit k0 | k1 << 2 | k2 << 4 for the classes of the first three bytes of
// a line counted by them alone.
constexpr uint64_t make_counted_by_classes() {
    uint64_t bits = 0;
    for (unsigned k0 = 0; k0 < 4; ++k0) {
        for (unsigned k1 = 0; k1 < 4; ++k1) {
            for (unsigned k2 = 0; k2 < 4; ++k2) {
                const auto plain = [](unsigned k) { return k == plain_byte || k == underscore_byte; };
                const bool counted = k0 == underscore_byte ||
                                     (k0 == space_byte && (plain(k1) || (k1 == space_byte && plain(k2))));
                if (counted) bits |= uint64_t{1} << (k0 | k1 << 2 | k2 << 4);
            }
        }
    }
    return bits;
}
constexpr uint64_t counted_by_classes = make_counted_by_classes();

// The first eight bytes of a line of `length` bytes (more may follow its
// terminator in the word).
bool counted_by_first_word(uint64_t word, size_t length) {
    const unsigned k0 = first_byte_classes[word & 0xFF];
    const unsigned k1 = first_byte_classes[(word >> 8) & 0xFF];
    const unsigned k2 = first_byte_classes[(word >> 16) & 0xFF];
    const bool by_classes = (counted_by_classes >> (k0 | k1 << 2 | k2 << 4)) & 1;
    constexpr uint64_t first_six_bytes = 0xFFFFFFFFFFFF;
    const bool comma_in_first_six = (equal_flags(word, ',') & first_six_bytes) != 0;
    const bool long_first_field = (k0 == plain_byte) & (length >= 6) & !comma_in_first_six;
    return by_classes | long_first_field;
}

// Near the text end, byte by byte, storyboard commands only: the second
// and third bytes are read only where the line's terminator bounds them.
bool counted_by_first_bytes(const uint8_t* line, const uint8_t* stop, const uint8_t* end) {
    if (line[0] == '_') return true;
    if (line[0] != ' ' || stop == end) return false;
    return zarn_is_plain_lead(line[1]) || (line[1] == ' ' && zarn_is_plain_lead(line[2]));
}

// Whether the line at `line`, running to `stop` (before `end`), is counted
// without being read further.
bool counted_at_once(const uint8_t* line, const uint8_t* stop, const uint8_t* end) {
    if (end - line < 8) return counted_by_first_bytes(line, stop, end);
    uint64_t word;
    std::memcpy(&word, line, sizeof word);
    return counted_by_first_word(word, static_cast<size_t>(stop - line));
}

}  // namespace

// Out of line: the walk keeps its registers, and the document walk and the
// other sections keep theirs.
ZARN_NOINLINE const uint8_t* zarn_parse_events(zarn_result* result, uint64_t* break_count,
                                                   const uint8_t* body, const uint8_t* end, int32_t time_offset) {
    // The lines counted without a lookup are tallied here and reach the
    // result once.
    uint32_t counted = 0;
    const uint8_t* stop = zarn_walk_line_ends(body, end, [&](const uint8_t* line, const uint8_t* line_stop) {
        if constexpr (zarn_fast_paths) {
            if (counted_at_once(line, line_stop, end)) {
                ++counted;
                zarn_report(result, zarn_finding::event_not_decoded, line);
                return true;
            }
        }
        return handle_line(result, break_count, &counted, zarn_text_between(line, line_stop), time_offset);
    });
    result->ignored_event_lines += counted;
    return stop;
}

}  // namespace zarn
