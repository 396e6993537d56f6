// The map-level checks: one walk over the lines for the runs of misplaced
// lines, the repeated keys and the missing sections, then the rules about
// the records the engine wrote. The walk finds the line ends a 64-byte block
// at a time and works out a line's shape only where it may be misplaced.
#include "zarn_checks.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/key_value.h"
#include "base/lines.h"
#include "base/name_tables.h"
#include "checks/line_shapes.h"
#include "engine/key_tables.h"
#include "simd/attributes.h"
#include "simd/block.h"

namespace zarn::checks {

namespace {

constexpr int32_t before_sections = ZARN_CHECK_BEFORE_SECTIONS;
// The section ids as the findings hold them.
constexpr int32_t unrecognised = zarn_section_unrecognised;
constexpr int32_t general = zarn_section_general;
constexpr int32_t editor = zarn_section_editor;
constexpr int32_t metadata = zarn_section_metadata;
constexpr int32_t difficulty = zarn_section_difficulty;
constexpr int32_t timing_points = zarn_section_timing_points;
constexpr int32_t colours = zarn_section_colours;
constexpr int32_t hit_objects = zarn_section_hit_objects;
constexpr float playfield_width = 512.0f;
constexpr float playfield_height = 384.0f;

class finding_list {
public:
    finding_list(zarn_map_finding* out, uint64_t capacity) : out_(out), capacity_(capacity) {}

    void add(const zarn_map_finding& finding) {
        if (count_ < capacity_) out_[count_] = finding;
        ++count_;
    }
    uint64_t count() const { return count_; }

private:
    zarn_map_finding* out_;
    uint64_t capacity_;
    uint64_t count_ = 0;
};

zarn_map_finding blank_finding(int32_t rule) {
    zarn_map_finding finding;
    std::memset(&finding, 0, sizeof finding);
    finding.rule = rule;
    finding.first_index = -1;
    return finding;
}

bool is_settings_section(int32_t section) { return section >= general && section <= difficulty; }

// ---------------------------------------------------------------- keys

// A key of the settings sections as a slot: its section and its place in
// that section's table; ApproachRate and VelocityPresets, which the walk
// takes before the tables, follow the table's entries.
struct key_slot {
    int32_t section = 0;  // 0: no known key
    size_t index = 0;
};

constexpr size_t slots_per_section = 32;
static_assert(zarn_general_table.entry_count + 1 <= slots_per_section);

template <size_t Count>
bool find_in(const zarn_lookup_table<zarn_key_handler, Count>& table, const uint8_t* key, size_t length, size_t& index) {
    const zarn_key_entry* entry = zarn_table_find(table, length, key);
    if (entry == nullptr) return false;
    index = static_cast<size_t>(entry - table.entries);
    return true;
}

bool key_is(const uint8_t* key, size_t length, const char* name) {
    return zarn_key_equals(length, key, std::strlen(name), name) == 0;
}

// The section whose settings include `key`, and its slot there.
key_slot slot_of_key(const uint8_t* key, size_t length) {
    key_slot slot;
    if (find_in(zarn_general_table, key, length, slot.index)) slot.section = general;
    else if (find_in(zarn_editor_table, key, length, slot.index)) slot.section = editor;
    else if (find_in(zarn_metadata_table, key, length, slot.index)) slot.section = metadata;
    else if (find_in(zarn_difficulty_table, key, length, slot.index)) slot.section = difficulty;
    else if (key_is(key, length, "ApproachRate")) slot = {difficulty, zarn_difficulty_table.entry_count};
    else if (key_is(key, length, "VelocityPresets")) slot = {editor, zarn_editor_table.entry_count};
    return slot;
}

// Where each key of the settings sections was met, for the repeated ones.
class key_sightings {
public:
    void see(key_slot slot, uint64_t line, const uint8_t* key, size_t length) {
        sighting& s = slots_[slot.section - 1][slot.index];
        if (s.count++ == 0) s.first_line = line;
        s.last_line = line;
        s.key = {length, reinterpret_cast<const char*>(key)};
    }

    void report(finding_list& findings) const {
        // In the order of their first line.
        uint64_t after = 0;
        for (;;) {
            const sighting* next = nullptr;
            int32_t next_section = 0;
            for (int32_t section = 0; section < 4; ++section) {
                for (const sighting& s : slots_[section]) {
                    if (s.count > 1 && s.first_line > after && (next == nullptr || s.first_line < next->first_line)) {
                        next = &s;
                        next_section = section + 1;
                    }
                }
            }
            if (next == nullptr) return;
            zarn_map_finding finding = blank_finding(ZARN_CHECK_KEY_REPEATED);
            finding.section = next_section;
            finding.looks_like = next_section;
            finding.count = next->count;
            finding.first_line = next->first_line;
            finding.last_line = next->last_line;
            finding.key = next->key;
            findings.add(finding);
            after = next->first_line;
        }
    }

private:
    struct sighting {
        uint32_t count = 0;
        uint64_t first_line = 0;
        uint64_t last_line = 0;
        zarn_span key{0, nullptr};
    };
    sighting slots_[4][slots_per_section]{};
};

// ---------------------------------------------------------------- misplaced lines

// The section a line of this shape belongs to when it does not belong where
// it stands; -2 when it belongs there (or nothing can be said).
constexpr int32_t fits = -2;

int32_t misplacement(int32_t section, const shaped_line& line) {
    if (section == unrecognised) return fits;
    switch (line.shape) {
        case line_shape::other:
        case line_shape::numbers:
            return fits;
        case line_shape::timing_point:
            return section == timing_points ? fits : timing_points;
        case line_shape::hit_object:
            return section == hit_objects ? fits : hit_objects;
        case line_shape::setting: {
            if (section == colours) return fits;
            const key_slot slot = slot_of_key(line.key, line.key_length);
            if (is_settings_section(section)) return slot.section == 0 || slot.section == section ? fits : slot.section;
            return slot.section;  // settings in a list section or before any: 0 for an unknown key
        }
    }
    return fits;
}

// Consecutive misplaced lines of one kind make one finding; a line of plain
// numbers that may belong to the run's kind (a hit circle without its hit
// sample among hit objects) does not break it.
class misplaced_runs {
public:
    explicit misplaced_runs(finding_list& findings) : findings_(findings) {}

    void line(uint64_t number, int32_t section, int32_t looks_like, line_shape shape) {
        if (open_ && shape == line_shape::numbers &&
            (shape_ == line_shape::timing_point || shape_ == line_shape::hit_object)) {
            run_.last_line = number;
            ++run_.count;
            return;
        }
        if (looks_like == fits) return close();
        if (open_ && run_.section == section && run_.looks_like == looks_like && shape_ == shape) {
            run_.last_line = number;
            ++run_.count;
            return;
        }
        close();
        run_ = blank_finding(ZARN_CHECK_MISPLACED_LINES);
        run_.section = section;
        run_.looks_like = looks_like;
        run_.first_line = run_.last_line = number;
        run_.count = 1;
        shape_ = shape;
        open_ = true;
    }

    void close() {
        if (open_) findings_.add(run_);
        open_ = false;
    }

    bool open() const { return open_; }

private:
    finding_list& findings_;
    zarn_map_finding run_{};
    line_shape shape_ = line_shape::other;
    bool open_ = false;
};

// ---------------------------------------------------------------- the walk

// The shapes that are misplaced in `section`, or may be (a setting in a
// settings section is misplaced by its key, and is counted for the repeated
// keys there): a line that can have none of them, with no run open, only
// closes the run that is not there, and needs no further look.
shape_set misplaceable_shapes(int32_t section) {
    constexpr shape_set setting = shape_bit(line_shape::setting);
    constexpr shape_set timing = shape_bit(line_shape::timing_point);
    constexpr shape_set object = shape_bit(line_shape::hit_object);
    switch (section) {
        case unrecognised: return 0;
        case colours: return timing | object;
        case timing_points: return setting | object;
        case hit_objects: return setting | timing;
        default: return setting | timing | object;
    }
}

int32_t section_of_header(const uint8_t* line, size_t length) {
    const size_t name_length = zarn_header_name_length(length, line);
    const auto* entry = zarn_table_find(zarn_section_table, name_length, line);
    return entry != nullptr ? static_cast<int32_t>(entry->value) : unrecognised;
}

struct sections_seen {
    bool header[9] = {};
};

// Calls on_line(start, stop, number, marked) for every line that is not
// empty, in text order: [start, stop) is the line without its terminator,
// `number` its number from 1 (CR LF ends one line), `marked` whether it
// holds a ':' or a '|'. The line ends and the marks come from the
// structural masks of each 64-byte block (simd::classify64_bounded), so a
// line costs a bit scan and a mask test, whatever its length.
template <typename OnLine>
ZARN_ALWAYS_INLINE void walk_marked_lines(const uint8_t* text, const uint8_t* end, OnLine on_line) {
    const uint8_t* start = text;
    uint64_t number = 1;
    bool marked = false;      // a mark of the line at `start` in the blocks before this one
    uint64_t paired_lf = 0;  // bit 0: the LF of a CR LF that ended the block before
    for (const uint8_t* base = text; base < end; base += 64) {
        const simd::structural_masks masks = simd::classify64_bounded(base, end);
        const uint64_t marks = masks.colons | masks.bars;
        uint64_t from = ~uint64_t{0};  // the bits of the block from `start` on
        uint64_t ends = masks.line_ends & ~paired_lf;
        paired_lf = 0;
        for (; ends != 0; ends &= ends - 1) {
            const int at = std::countr_zero(ends);
            const uint8_t* terminator = base + at;
            if (terminator != start) on_line(start, terminator, number, marked || (marks & from & ~(~uint64_t{0} << at)) != 0);
            ++number;
            start = terminator + 1;
            if (*terminator == '\r' && start < end && *start == '\n') {  // CR LF ends one line
                ++start;
                if (at == 63) paired_lf = 1;
                else ends &= ~(uint64_t{2} << at);
            }
            marked = false;
            from = (~uint64_t{0} << at) << 1;
        }
        marked = marked || (marks & from) != 0;
    }
    if (start < end) on_line(start, end, number, marked);
}

sections_seen check_lines(const uint8_t* text, const uint8_t* last, finding_list& findings) {
    sections_seen seen;
    int32_t section = before_sections;
    shape_set misplaceable = misplaceable_shapes(section);
    bool format_line_pending = true;
    misplaced_runs runs(findings);
    key_sightings keys;
    walk_marked_lines(text, last, [&](const uint8_t* start, const uint8_t* stop, uint64_t number, bool marked) __attribute__((always_inline)) {
        const size_t line_length = static_cast<size_t>(stop - start);
        const zarn_classified_line classified = zarn_classify_list_line(line_length, start);
        if (classified.kind == zarn_line_kind::skip) return;
        if (classified.kind == zarn_line_kind::header) {
            format_line_pending = false;
            runs.close();
            section = section_of_header(start, line_length);
            misplaceable = misplaceable_shapes(section);
            seen.header[section] = true;
            return;
        }
        if (format_line_pending) {  // the first data line before any header: the format header
            format_line_pending = false;
            return;
        }
        const size_t length = static_cast<size_t>(stop - classified.data);
        // With no run open, a line that cannot be misplaced changes nothing.
        if (!runs.open() && !may_have_shape(classified.data, length, last, misplaceable, marked)) return;
        const shaped_line shaped = shape_of_line(classified.data, length);
        const int32_t looks_like = misplacement(section, shaped);
        runs.line(number, section, looks_like, shaped.shape);
        if (looks_like == fits && shaped.shape == line_shape::setting && is_settings_section(section)) {
            const key_slot slot = slot_of_key(shaped.key, shaped.key_length);
            if (slot.section == section) keys.see(slot, number, shaped.key, shaped.key_length);
        }
        return;
    });
    runs.close();
    keys.report(findings);
    for (const int32_t required : {general, difficulty, timing_points,
                                   hit_objects}) {
        if (seen.header[required]) continue;
        zarn_map_finding finding = blank_finding(ZARN_CHECK_MISSING_SECTION);
        finding.section = required;
        findings.add(finding);
    }
    return seen;
}

// ---------------------------------------------------------------- the records

template <typename Record>
void check_order(const Record* records, uint64_t count, int32_t rule, finding_list& findings) {
    zarn_map_finding finding = blank_finding(rule);
    for (uint64_t i = 1; i < count; ++i) {
        if (!(records[i].time < records[i - 1].time)) continue;
        if (finding.count++ == 0) {
            finding.first_index = static_cast<int64_t>(i);
            finding.time = records[i].time;
            finding.other_time = records[i - 1].time;
        }
    }
    if (finding.count != 0) findings.add(finding);
}

bool sets_a_beat_length(const zarn_timing_point& point) {
    return point.uninherited != 0 && std::isfinite(point.beat_length) && point.beat_length > 0;
}

void check_timing(const zarn_result& result, finding_list& findings) {
    const zarn_timing_point* points = result.timing_points;
    const uint64_t count = points != nullptr ? result.timing_points_count : 0;
    bool any = false;
    for (uint64_t i = 0; i < count && !any; ++i) any = sets_a_beat_length(points[i]);
    // A missing section is its own finding.
    if (!any && count != 0) findings.add(blank_finding(ZARN_CHECK_NO_BEAT_LENGTH));
    check_order(points, count, ZARN_CHECK_TIMING_OUT_OF_ORDER, findings);
}

bool on_playfield(const zarn_hit_object& object) {
    return object.x >= 0 && object.x <= playfield_width && object.y >= 0 && object.y <= playfield_height;
}

void check_objects(const zarn_result& result, bool with_timing, finding_list& findings) {
    const zarn_hit_object* objects = result.hit_objects;
    const uint64_t count = objects != nullptr ? result.hit_objects_count : 0;
    if (count == 0) return;
    check_order(objects, count, ZARN_CHECK_OBJECTS_OUT_OF_ORDER, findings);

    const uint64_t points = result.timing_points != nullptr ? result.timing_points_count : 0;
    if (with_timing && points != 0) {
        double first_timing = result.timing_points[0].time;
        for (uint64_t i = 1; i < points; ++i) first_timing = std::fmin(first_timing, result.timing_points[i].time);
        zarn_map_finding early = blank_finding(ZARN_CHECK_OBJECTS_BEFORE_TIMING);
        early.other_time = first_timing;
        for (uint64_t i = 0; i < count; ++i) {
            if (!(objects[i].time < first_timing)) continue;
            if (early.count++ == 0) {
                early.first_index = static_cast<int64_t>(i);
                early.time = objects[i].time;
            }
        }
        if (early.count != 0) findings.add(early);
    }

    zarn_map_finding outside = blank_finding(ZARN_CHECK_OBJECTS_OFF_PLAYFIELD);
    for (uint64_t i = 0; i < count; ++i) {
        if (on_playfield(objects[i])) continue;
        if (outside.count++ == 0) {
            outside.first_index = static_cast<int64_t>(i);
            outside.x = objects[i].x;
            outside.y = objects[i].y;
            outside.time = objects[i].time;
        }
    }
    if (outside.count != 0) findings.add(outside);
}

}  // namespace

}  // namespace zarn::checks

extern "C" ZARN_CHECKS_EXPORT uint64_t zarn_check_map(const char* text, uint64_t length, const zarn_result* result, uint32_t flags,
                                   zarn_map_finding* findings, uint64_t capacity) {
    using namespace zarn::checks;
    finding_list list(findings, findings != nullptr ? capacity : 0);
    const auto* first = reinterpret_cast<const uint8_t*>(text);
    const sections_seen seen = text != nullptr ? check_lines(first, first + length, list) : sections_seen{};
    if (result == nullptr) return list.count();
    const bool timing = (flags & ZARN_PARSE_TIMING_POINTS) != 0;
    const bool objects = (flags & ZARN_PARSE_HIT_OBJECTS) != 0;
    // A section that is there but holds no record: the records it should
    // have are what was lost.
    if (timing && seen.header[timing_points] && result->timing_points_count == 0)
        list.add(blank_finding(ZARN_CHECK_NO_BEAT_LENGTH));
    if (objects && seen.header[hit_objects] && result->hit_objects_count == 0)
        list.add(blank_finding(ZARN_CHECK_NO_OBJECTS));
    if (timing) check_timing(*result, list);
    if (objects) check_objects(*result, timing, list);
    return list.count();
}

extern "C" ZARN_CHECKS_EXPORT uint64_t zarn_check_map_summary(const char* text, uint64_t length,
                                                              const zarn_result* result, uint32_t flags, char* first,
                                                              size_t capacity) {
    zarn_map_finding finding;
    const uint64_t count = zarn_check_map(text, length, result, flags, &finding, 1);
    if (first != nullptr && capacity != 0) {
        if (count != 0) zarn_describe_map_finding(&finding, first, capacity);
        else first[0] = '\0';
    }
    return count;
}
