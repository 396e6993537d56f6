/*
 * Turns the engine's map-level checks into findings with words, printed as text lines or gathered
 * into a JSON array. check_map calls zarn_check_map into a 16-record buffer and calls it once more
 * with a buffer of the reported count when that count is larger. Each record is then paired with
 * the sentence zarn_describe_map_finding writes for it, using the same grow-and-retry scheme.
 * check_map_text parses the text first through a result_storage. A record whose first_line is zero
 * counts as a finding about the whole map rather than a range of lines.
 */
#include "map_findings.h"

#include <cstdio>

#include "file_names.h"
#include "result_storage.h"

namespace zarn_tool {

namespace {

// Starts with room for 160 bytes and passes one more than the size, since std::string keeps a
// terminating byte past its end. The returned length is taken as the full length of the words:
// when it is larger, the buffer is grown to exactly that and filled again, and resize trims the
// string to what was written.
std::string words_of(const zarn_map_finding& record) {
    std::string words(160, '\0');
    const size_t length = zarn_describe_map_finding(&record, words.data(), words.size() + 1);
    if (length > words.size()) {
        words.assign(length, '\0');
        zarn_describe_map_finding(&record, words.data(), words.size() + 1);
    }
    words.resize(length);
    return words;
}

// A first_line of zero marks a finding about the map as a whole, with no lines to point at.
bool about_lines(const zarn_map_finding& record) { return record.first_line != 0; }

}  // namespace

std::vector<map_finding> check_map(std::string_view text, const zarn_result& result, uint32_t flags) {
    std::vector<zarn_map_finding> records(16);
    // The second call only happens when the count is over the capacity; its count is taken as
    // final and the resize below trims the unused records.
    uint64_t count = zarn_check_map(text.data(), text.size(), &result, flags, records.data(), records.size());
    if (count > records.size()) {
        records.resize(count);
        count = zarn_check_map(text.data(), text.size(), &result, flags, records.data(), records.size());
    }
    records.resize(count);
    std::vector<map_finding> findings;
    findings.reserve(count);
    for (const zarn_map_finding& record : records) findings.push_back({record, words_of(record)});
    return findings;
}

std::vector<map_finding> check_map_text(std::string_view text, uint32_t flags) {
    // The storage is sized from the text's extent before parsing, and the findings are read
    // against the result it returns.
    result_storage storage(text_extent::of(text));
    return check_map(text, storage.parse(text, flags), flags);
}

void print_map_findings(const std::string& path, const std::vector<map_finding>& findings) {
    for (const map_finding& f : findings) {
        // A finding tied to lines prints its first line and section name; any other finding prints
        // the file name alone.
        if (about_lines(f.record)) {
            std::printf("%s:%llu: suspicious %s: %s\n", printable_name(path).c_str(), static_cast<unsigned long long>(f.record.first_line),
                        zarn_check_section_name(f.record.section), f.words.c_str());
        } else {
            std::printf("%s: suspicious: %s\n", printable_name(path).c_str(), f.words.c_str());
        }
    }
}

// Any rule number outside these nine gives "unknown" rather than a null pointer, so the JSON and
// CSV always get a string.
const char* rule_name(int32_t rule) {
    switch (rule) {
        case ZARN_CHECK_MISPLACED_LINES: return "misplaced_lines";
        case ZARN_CHECK_MISSING_SECTION: return "missing_section";
        case ZARN_CHECK_NO_BEAT_LENGTH: return "no_beat_length";
        case ZARN_CHECK_OBJECTS_BEFORE_TIMING: return "objects_before_timing";
        case ZARN_CHECK_OBJECTS_OUT_OF_ORDER: return "objects_out_of_order";
        case ZARN_CHECK_TIMING_OUT_OF_ORDER: return "timing_out_of_order";
        case ZARN_CHECK_KEY_REPEATED: return "key_repeated";
        case ZARN_CHECK_OBJECTS_OFF_PLAYFIELD: return "objects_off_playfield";
        case ZARN_CHECK_NO_OBJECTS: return "no_objects";
    }
    return "unknown";
}

json map_findings_to_json(const std::vector<map_finding>& findings) {
    json list = json::array();
    for (const map_finding& f : findings) {
        const zarn_map_finding& r = f.record;
        const bool lines = about_lines(r);
        list.push_back(json{{"kind", "suspicious"},
                            {"rule", rule_name(r.rule)},
                            {"reason", f.words},
                            {"section", r.section != 0 || r.rule == ZARN_CHECK_MISPLACED_LINES
                                            ? json(zarn_check_section_name(r.section))
                                            : json(nullptr)},
                            {"first_line", lines ? json(r.first_line) : json(nullptr)},
                            {"last_line", lines ? json(r.last_line) : json(nullptr)},
                            {"count", r.count}});
    }
    return list;
}

}  // namespace zarn_tool
