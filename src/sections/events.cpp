// The [Events] section: background and video file names, break periods, and
// a count of every other event line (storyboard objects and commands,
// unknown kinds).
#include "base/config.h"
#include "base/diagnostics.h"
#include "base/event_kinds.h"
#include "base/lines.h"
#include "sections/event_lines.h"
#include "sections/line_end_walk.h"
#include "sections/sections.h"

namespace zarn {

namespace {

// The longest kind in the line table ("Video", "Break"); a longer first
// field is counted without a lookup.
constexpr size_t longest_kind = 5;

// An event line without its terminator.
struct event_line {
    const uint8_t* start;
    size_t length;
};

// An event line, whole: its kind is the text before the first comma.
void handle_event_line(zarn_result* result, uint64_t* break_count, const event_line& line, int32_t time_offset) {
    const size_t searched = line.length < longest_kind + 1 ? line.length : longest_kind + 1;
    const uint8_t* comma = zarn_find_byte(line.start, line.start + searched, ',');
    if (comma == line.start + searched) {
        ++result->ignored_event_lines;  // no comma, or a first field too long for any kind
        zarn_report(result, zarn_finding::event_not_decoded, line.start);
        return;
    }
    const size_t kind_length = static_cast<size_t>(comma - line.start);
    const uint8_t* rest = line.start + kind_length + 1;
    const uint8_t* line_end = line.start + line.length;
    switch (zarn_lookup_event_kind(line.start, kind_length)) {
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
            zarn_report(result, zarn_finding::event_not_decoded, line.start);
            break;
    }
}

// Indented lines are storyboard commands, '_' lines the older spelling of
// them; a line starting with another control byte cannot name a kind either.
bool counted_without_lookup(const event_line& line, const uint8_t* data) {
    return data != line.start || line.start[0] <= 0x20 || line.start[0] == '_';
}

// A line by the general rules: skipped, a header (false), counted, or
// handed to its kind.
bool handle_line(zarn_result* result, uint64_t* break_count, uint32_t* counted, const event_line& line,
                 int32_t time_offset) {
    const zarn_classified_line kind = zarn_classify_list_line(line.start, line.length);
    if (kind.kind == zarn_line_kind::header) return false;
    if (kind.kind == zarn_line_kind::skip) return true;
    if (counted_without_lookup(line, kind.data)) {
        ++*counted;
        zarn_report(result, zarn_finding::event_not_decoded, line.start);
    } else {
        handle_event_line(result, break_count, line, time_offset);
    }
    return true;
}

#if ZARN_FAST_PATHS
// The storyboard lines, settled by their first bytes: '_', or one or two
// spaces before a byte that is no blank and no '/'. The general rules count
// them too. An indented line that runs to the text end is left to them: the
// second and third bytes are read only where the line's terminator bounds
// them.
bool counted_at_once(const uint8_t* line, const uint8_t* stop, const uint8_t* end) {
    const auto plain = [](uint8_t c) { return c > 0x20 && c != '/'; };
    if (line[0] == '_') return true;
    if (line[0] != ' ' || stop == end) return false;
    return plain(line[1]) || (line[1] == ' ' && plain(line[2]));
}
#endif

}  // namespace

// Out of line: the walk keeps its registers, and the document walk and the
// other sections keep theirs.
[[gnu::noinline]] const uint8_t* zarn_parse_events(zarn_result* result, uint64_t* break_count,
                                                   const uint8_t* body, const uint8_t* end, int32_t time_offset) {
    // The lines counted without a lookup are tallied here and reach the
    // result once.
    uint32_t counted = 0;
    const uint8_t* stop = zarn_walk_line_ends(body, end, [&](const uint8_t* line, const uint8_t* line_stop) {
#if ZARN_FAST_PATHS
        if (counted_at_once(line, line_stop, end)) {
            ++counted;
            zarn_report(result, zarn_finding::event_not_decoded, line);
            return true;
        }
#endif
        return handle_line(result, break_count, &counted, {line, static_cast<size_t>(line_stop - line)}, time_offset);
    });
    result->ignored_event_lines += counted;
    return stop;
}

}  // namespace zarn
