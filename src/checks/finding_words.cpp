// The words of a map-level finding, the same in every surface.
#include <cstdio>

#include "zarn_checks.h"

namespace {

// Indexed by section id, 0 to 8, so the order must follow zarn_section_id: index 0 stands for the
// unrecognised section, and both zarn_check_section_name and the misplaced-lines text index it
// directly.
const char* section_names[] = {"(an unrecognised section)", "[General]", "[Editor]", "[Metadata]", "[Difficulty]",
                               "[Events]", "[TimingPoints]", "[Colours]", "[HitObjects]"};

// "timing points", "hit objects" or "settings of [Difficulty]".
void describe_kind(int32_t looks_like, char* out, size_t capacity) {
    // Only 6, 8 and 1 to 4 get their own words; any other value, such as 0 for a setting whose key
    // is in no table, reads as plain "settings".
    if (looks_like == 6) std::snprintf(out, capacity, "timing points");
    else if (looks_like == 8) std::snprintf(out, capacity, "hit objects");
    else if (looks_like >= 1 && looks_like <= 4) std::snprintf(out, capacity, "settings of %s", section_names[looks_like]);
    else std::snprintf(out, capacity, "settings");
}

int lines_text(const zarn_map_finding& f, char* out, size_t capacity) {
    if (f.count == 1) return std::snprintf(out, capacity, "line %llu", static_cast<unsigned long long>(f.first_line));
    return std::snprintf(out, capacity, "lines %llu-%llu (%u lines)", static_cast<unsigned long long>(f.first_line),
                         static_cast<unsigned long long>(f.last_line), f.count);
}

int misplaced(const zarn_map_finding& f, char* out, size_t capacity) {
    // Fixed buffers: snprintf cuts anything longer, so the pieces stay terminated strings even if
    // truncated.
    char lines[96], kind[64];
    lines_text(f, lines, sizeof lines);
    describe_kind(f.looks_like, kind, sizeof kind);
    char where[64];
    if (f.section == ZARN_CHECK_BEFORE_SECTIONS) std::snprintf(where, sizeof where, "before any section");
    else std::snprintf(where, sizeof where, "in %s", zarn_check_section_name(f.section));
    const char* verb = f.count == 1 ? "looks" : "look";
    if (f.looks_like >= 1 && f.looks_like <= 8)
        return std::snprintf(out, capacity, "%s %s like %s but stand%s %s: is the %s header missing?", lines, verb,
                             kind, f.count == 1 ? "s" : "", where, section_names[f.looks_like]);
    return std::snprintf(out, capacity, "%s %s like %s but stand%s %s", lines, verb, kind, f.count == 1 ? "s" : "",
                         where);
}

}  // namespace

extern "C" const char* zarn_check_section_name(int32_t section) {
    if (section == ZARN_CHECK_BEFORE_SECTIONS) return "(before any section)";
    // Ids outside 0 to 8 are refused here, before they could index past the table.
    if (section < 0 || section > 8) return "(an unknown section)";
    return section_names[section];
}

// `finding` must point at a finding. The return value is the length snprintf would have written,
// which can exceed `capacity` when the text was cut; an encoding error gives 0.
extern "C" size_t zarn_describe_map_finding(const zarn_map_finding* finding, char* out, size_t capacity) {
    const zarn_map_finding& f = *finding;
    int written = 0;
    switch (f.rule) {
        case ZARN_CHECK_MISPLACED_LINES:
            written = misplaced(f, out, capacity);
            break;
        case ZARN_CHECK_MISSING_SECTION:
            written = std::snprintf(out, capacity, "no %s section", zarn_check_section_name(f.section));
            break;
        case ZARN_CHECK_NO_BEAT_LENGTH:
            written = std::snprintf(out, capacity,
                                    "no uninherited timing point with a beat length above zero: no object has a tempo");
            break;
        case ZARN_CHECK_OBJECTS_BEFORE_TIMING:
            // other_time holds the earliest timing point's time and time holds the first early
            // object's time, so they fill the format in that order.
            written = std::snprintf(out, capacity,
                                    "%u object%s start%s before the first timing point at %g ms (the first, object %lld, "
                                    "at %g ms)",
                                    f.count, f.count == 1 ? "" : "s", f.count == 1 ? "s" : "", f.other_time,
                                    static_cast<long long>(f.first_index), f.time);
            break;
        case ZARN_CHECK_OBJECTS_OUT_OF_ORDER:
        case ZARN_CHECK_TIMING_OUT_OF_ORDER: {
            const char* what = f.rule == ZARN_CHECK_OBJECTS_OUT_OF_ORDER ? "object" : "timing point";
            // The "follows one at" time is the record just before the first out-of-order one,
            // which has the later time.
            written = std::snprintf(out, capacity,
                                    "%u %s%s out of time order (the first, %s %lld at %g ms, follows one at %g ms)",
                                    f.count, what, f.count == 1 ? "" : "s", what,
                                    static_cast<long long>(f.first_index), f.time, f.other_time);
            break;
        }
        case ZARN_CHECK_KEY_REPEATED:
            // At most 64 bytes of the key are printed, and a null key prints as empty text.
            written = std::snprintf(out, capacity,
                                    "%.*s given %u times in %s (lines %llu to %llu): the last accepted value counts",
                                    static_cast<int>(f.key.length > 64 ? 64 : f.key.length),
                                    f.key.data != nullptr ? f.key.data : "", f.count, zarn_check_section_name(f.section),
                                    static_cast<unsigned long long>(f.first_line),
                                    static_cast<unsigned long long>(f.last_line));
            break;
        case ZARN_CHECK_OBJECTS_OFF_PLAYFIELD:
            // Bounds are inclusive: an object at exactly 512,384 is on the playfield.
            written = std::snprintf(out, capacity,
                                    "%u object%s outside the playfield (x 0 to 512, y 0 to 384; the first, object %lld, "
                                    "at %g,%g)",
                                    f.count, f.count == 1 ? "" : "s", static_cast<long long>(f.first_index),
                                    static_cast<double>(f.x), static_cast<double>(f.y));
            break;
        case ZARN_CHECK_NO_OBJECTS:
            written = std::snprintf(out, capacity, "[HitObjects] holds no object");
            break;
        default:
            // An unknown rule still yields text, with its number, instead of an empty string.
            written = std::snprintf(out, capacity, "unknown finding %d", f.rule);
            break;
    }
    return written < 0 ? 0 : static_cast<size_t>(written);
}
