// The document walk: byte order mark, the lines before the first section
// (where the header line is read), then section by section until the text
// ends or no requested section can follow; finally the end-of-document rules.
#include "engine/document.h"

#include "base/lines.h"
#include "base/name_tables.h"
#include "engine/dispatch.h"
#include "engine/format_header.h"
#include "sections/colours.h"
#include "sections/events/line_walk.h"
#include "sections/hit_objects/counts.h"
#include "sections/hit_objects/line_walk.h"
#include "sections/timing_points/line_walk.h"

namespace zarn {

namespace {

constexpr uint32_t section_bits = ZARN_PARSE_ALL_SECTIONS;
// Only lines longer than this can hold "osu file format v" and a digit.
constexpr size_t shortest_header_line = 16;

uint32_t section_bit(zarn_section_id id) { return uint32_t{1} << id; }

// Everything one parse carries from line to line; it dies with the call.
struct document_walk {
    zarn_result* result;
    uint32_t flags;
    uint32_t pending;  // requested sections not met yet
    int32_t time_offset;
    uint64_t break_count;
    uint64_t colour_count;
    uint64_t timing_count;
    zarn_hit_object_counts hit_object_counts;
    uint64_t velocity_preset_count;
    zarn_settings_state settings;
};

// Blank-only lines and lines whose first non-blank bytes are "//".
bool is_blank_or_comment(size_t length, const uint8_t* line) {
    const uint8_t* end = line + length;
    const uint8_t* p = line;
    while (p < end && is_blank(*p)) ++p;
    return p == end || (end - p >= 2 && p[0] == '/' && p[1] == '/');
}

// Walks the lines from `p` and hands every line that is not empty, blank or
// a comment to `content`; returns the start of the first section header
// line, or `end`.
template <typename Content>
const uint8_t* walk_lines(const uint8_t* p, const uint8_t* end, Content content) {
    while (p < end) {
        const zarn_line line = zarn_find_line_end(p, end);
        if (line.length != 0) {
            if (*p == '[' && zarn_header_name_length(line.length, p) != 0) return p;
            if (!is_blank_or_comment(line.length, p)) content(line);
        }
        p = line.next;
    }
    return end;
}

const uint8_t* skip_byte_order_mark(const uint8_t* p, const uint8_t* end) {
    if (end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return p + 3;
    return p;
}

// Lines before the first section: only the header line matters, and a later
// one overrides an earlier one.
const uint8_t* read_preamble(zarn_result* result, const uint8_t* p, const uint8_t* end) {
    return walk_lines(p, end, [result](const zarn_line& line) {
        if (line.length > shortest_header_line) zarn_read_format_header(line.length, line.start, &result->format_version);
    });
}

// Reads one requested section from its body; returns the next header line
// or the text end.
const uint8_t* read_section(document_walk& walk, zarn_section_id id, const uint8_t* body, const uint8_t* end) {
    zarn_result* result = walk.result;
    switch (id) {
        case zarn_section_general:
        case zarn_section_editor:
        case zarn_section_metadata:
        case zarn_section_difficulty:
            return walk_lines(body, end, [&walk, id](const zarn_line& line) {
                zarn_dispatch_key_value(&walk.settings, id, line.length, line.start);
            });
        case zarn_section_events:
            return zarn_parse_events(result, &walk.break_count, body, end, walk.time_offset);
        case zarn_section_timing_points:
            return zarn_parse_timing_points(result, &walk.timing_count, body, end, walk.time_offset);
        case zarn_section_colours: {
            zarn_colour_state colours{result, &walk.colour_count};
            return walk_lines(body, end, [&colours](const zarn_line& line) {
                zarn_parse_colour_line(&colours, line.length, line.start);
            });
        }
        case zarn_section_hit_objects:
            return zarn_parse_hit_objects(result, &walk.hit_object_counts, body, end, walk.time_offset);
        default:
            return zarn_find_section_header(body, end);
    }
}

// From one section header line to the next: read the section, skip it, or
// stop when nothing requested can follow.
void walk_sections(document_walk& walk, const uint8_t* p, const uint8_t* end) {
    while (p < end) {
        const zarn_line header = zarn_find_line_end(p, end);
        // The name runs from '[' to ']'; spaces and tabs after it are not part of it.
        const size_t name_length = zarn_header_name_length(header.length, p);
        const zarn_section_id id = zarn_lookup_section(name_length, p);
        const bool recognised = id != zarn_section_unrecognised;
        if (recognised && (walk.flags & section_bit(id)) != 0) {
            walk.pending &= ~section_bit(id);
            p = read_section(walk, id, header.next, end);
            continue;
        }
        const bool pass_unrecognised = !recognised && (walk.flags & ZARN_PARSE_PAST_UNRECOGNISED) != 0;
        if (walk.pending == 0 && !pass_unrecognised) return;
        p = zarn_find_section_header(header.next, end);
    }
}

void clamp_circle_size(zarn_result* result) {
    const bool mania = result->mode == 3;
    const double low = mania ? 1.0 : 0.0;
    const double high = mania ? 18.0 : 10.0;
    // Written as two tests so that a NaN passes through unchanged.
    if (result->circle_size < low) result->circle_size = low;
    else if (result->circle_size > high) result->circle_size = high;
}

void store_default_velocity_presets(document_walk& walk) {
    zarn_result* result = walk.result;
    if ((walk.flags & ZARN_PARSE_EDITOR) == 0 || walk.settings.velocity_presets_handled) return;
    if (result->velocity_presets_count < 3) return;
    result->velocity_presets[0] = 0.75;
    result->velocity_presets[1] = 1.0;
    result->velocity_presets[2] = 1.5;
    walk.velocity_preset_count = 3;
}

void store_counts(const document_walk& walk) {
    zarn_result* result = walk.result;
    result->breaks_count = walk.break_count;
    result->combo_colours_count = walk.colour_count;
    result->timing_points_count = walk.timing_count;
    result->hit_objects_count = walk.hit_object_counts.hit_objects;
    result->sliders_count = walk.hit_object_counts.sliders;
    result->curve_segments_count = walk.hit_object_counts.curve_segments;
    result->curve_points_count = walk.hit_object_counts.curve_points;
    result->velocity_presets_count = walk.velocity_preset_count;
}

// In this order: approach rate, circle size, default presets, count words.
void apply_document_end(document_walk& walk) {
    zarn_result* result = walk.result;
    result->approach_rate =
        walk.settings.approach_rate_accepted ? walk.settings.approach_rate : result->overall_difficulty;
    clamp_circle_size(result);
    store_default_velocity_presets(walk);
    store_counts(walk);
}

}  // namespace

void zarn_parse(const char* text, uint64_t length, zarn_result* result, zarn_options options) {
    document_walk walk{};
    walk.result = result;
    walk.flags = options.flags;
    walk.pending = options.flags & section_bits;
    walk.settings.result = result;
    walk.settings.velocity_preset_count = &walk.velocity_preset_count;

    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = p + length;
    p = skip_byte_order_mark(p, end);
    p = read_preamble(result, p, end);
    if (p != end) {
        // Files up to format version 4 were timed 24 ms early.
        walk.time_offset = result->format_version <= 4 ? 24 : 0;
        walk_sections(walk, p, end);
    }
    apply_document_end(walk);
}

}  // namespace zarn
