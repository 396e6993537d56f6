// zarn lint takes its reasons from the diagnostic build of the general path.
// The lines it names must be exactly the lines the shipped engine drops:
// per file and section over generated maps with damaged lines and over the
// fuzz corpus (whose first bytes choose flags and small capacities, so that
// full arrays are met), and line by line, each line parsed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "corpus.h"
#include "lint.h"
#include "parse_run.h"
#include "support/read_file.h"

namespace {

using zarn_tool::lint_finding;

constexpr uint32_t section_choices[] = {
    ZARN_PARSE_GENERAL,       ZARN_PARSE_EDITOR,  ZARN_PARSE_METADATA,     ZARN_PARSE_DIFFICULTY,
    ZARN_PARSE_EVENTS,        ZARN_PARSE_TIMING_POINTS, ZARN_PARSE_COLOURS, ZARN_PARSE_HIT_OBJECTS,
    ZARN_PARSE_ALL_SECTIONS | ZARN_PARSE_PAST_UNRECOGNISED,
};

// What a line can be damaged with: bytes that end numbers, fields and
// points early, or push numbers out of range.
constexpr char damage_bytes[] = {'x', ',', ':', '|', '-', '9', '.', ' ', 'B', '\t'};

// About one line in twelve gets one byte replaced, inserted or removed.
std::string damaged(const std::string& text, uint64_t seed) {
    zarn_corpus::random_source random(seed);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        const size_t body = line.find_first_of("\r\n") == std::string::npos ? line.size() : line.find_first_of("\r\n");
        if (body > 0 && line[0] != '[' && random.percent(8)) {
            const size_t at = random.below(static_cast<uint32_t>(body));
            const char byte = damage_bytes[random.below(sizeof damage_bytes)];
            switch (random.below(3)) {
                case 0: line[at] = byte; break;
                case 1: line.insert(at, 1, byte); break;
                default: line.erase(at, 1); break;
            }
        }
        out += line;
        start = end;
    }
    return out;
}

zarn_fuzz::fuzz_setup roomy_setup(uint32_t flags, size_t text_length) {
    zarn_fuzz::fuzz_setup setup;
    setup.flags = flags;
    for (size_t i = 0; i < zarn_fuzz::array_count; ++i)
        setup.capacities[i] = zarn_fuzz::capacity_of(zarn_fuzz::array_id(i), 15, text_length);
    return setup;
}

size_t rejections(const std::vector<lint_finding>& findings) {
    return static_cast<size_t>(std::count_if(findings.begin(), findings.end(), [](const lint_finding& f) { return f.rejected; }));
}

// The shipped engine's dropped records and lint's rejections of one parse,
// from the same starting record.
void expect_same_count(const zarn_fuzz::fuzz_setup& setup, const std::string& text, const std::string& name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    zarn_fuzz::parse_run shipped(setup, zarn_engine_v2(), bytes, text.size());
    zarn_result again = shipped.initial;
    const std::vector<lint_finding> findings = zarn_tool::diagnose(text, again, setup.flags, false);
    EXPECT_EQ(rejections(findings), shipped.result.dropped_records - setup.counters_start)
        << name << " with flags 0x" << std::hex << setup.flags;
}

// Lint's findings with every section and arrays that nothing fills.
std::vector<lint_finding> lint_roomy(const std::string& text) {
    const zarn_fuzz::fuzz_setup setup = roomy_setup(ZARN_PARSE_ALL_SECTIONS, text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    zarn_fuzz::parse_run shipped(setup, zarn_engine_v2(), bytes, text.size());
    zarn_result again = shipped.initial;
    return zarn_tool::diagnose(text, again, setup.flags, false);
}

std::vector<zarn_corpus::corpus_file> damaged_corpus() {
    std::vector<zarn_corpus::corpus_file> files = zarn_corpus::generate_corpus(zarn_corpus::default_seed, 400 << 10);
    for (size_t i = 0; i < files.size(); ++i) files[i].text = damaged(files[i].text, i + 1);
    return files;
}

TEST(LintDifferential, DamagedMapsPerSection) {
    size_t total = 0;
    for (const zarn_corpus::corpus_file& file : damaged_corpus()) {
        for (uint32_t flags : section_choices) expect_same_count(roomy_setup(flags, file.text.size()), file.text, file.name);
        total += rejections(lint_roomy(file.text));
    }
    EXPECT_GT(total, 100u) << "the damage should reject lines in every section";
}

TEST(LintDifferential, FuzzCorpus) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZARN_SOURCE_DIR "/fuzz/corpus")) {
        const std::string input = zarn_test::read_file(entry.path().string());
        const auto* data = reinterpret_cast<const uint8_t*>(input.data());
        const zarn_fuzz::fuzz_case fuzz = zarn_fuzz::decode_fuzz_case(data, input.size());
        const std::string text(reinterpret_cast<const char*>(fuzz.text), fuzz.length);
        expect_same_count(fuzz.setup, text, entry.path().filename().string());
        for (uint32_t flags : section_choices)
            expect_same_count(roomy_setup(flags, text.size()), text, entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 10u);
}

// Each line of a section, parsed alone under the map's header line, is
// dropped by the shipped engine exactly when lint names it.
TEST(LintDifferential, EachLineAlone) {
    for (const zarn_corpus::corpus_file& file : damaged_corpus()) {
        const std::string& text = file.text;
        std::set<size_t> named;
        for (const lint_finding& f : lint_roomy(text)) named.insert(f.line);
        const std::string header = text.substr(0, text.find_first_of("\r\n"));
        std::string section;
        size_t number = 0;
        for (size_t start = 0; start < text.size(); ++number) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end + 1;
            std::string line = text.substr(start, end - start);
            start = end;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (!line.empty() && line[0] == '[') section = line;
            if (number == 0 || section.empty() || line.empty() || line[0] == '[') continue;
            const std::string alone = header + "\n" + section + "\n" + line + "\n";
            const auto* bytes = reinterpret_cast<const uint8_t*>(alone.data());
            zarn_fuzz::parse_run shipped(roomy_setup(ZARN_PARSE_ALL_SECTIONS, alone.size()), zarn_engine_v2(), bytes,
                                         alone.size());
            EXPECT_EQ(shipped.result.dropped_records != 0, named.count(number + 1) != 0)
                << file.name << " line " << number + 1 << ": " << line;
        }
    }
}

}  // namespace
