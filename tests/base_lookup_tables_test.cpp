// The lookup tables: their hashes, their bucket layouts (worked out by hand
// from the probing rule, several keys land away from their home bucket) and
// lookups through them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/name_tables.h"
#include "engine/key_tables.h"
#include "fields/enum_words.h"
#include "sections/events/event_kinds.h"
#include "support/guard_buffer.h"

namespace {

using zarn_test::guard_buffer;

// Copies the name onto a guard page before hashing it, so a hash that read a byte past the name's
// end would hit the guard page instead of passing unnoticed.
uint32_t hash_of(std::string_view name) {
    const guard_buffer buffer(name);
    return zarn::zarn_fnv1a(buffer.size(), buffer.bytes());
}

// Hashes each entry name with its stored length, in the table's own entry order, so each expected
// vector lists one hash per entry in that order.
template <typename Table>
std::vector<uint32_t> hashes_of(const Table& table) {
    std::vector<uint32_t> hashes;
    for (const auto& entry : table.entries) hashes.push_back(hash_of({entry.name, entry.length}));
    return hashes;
}

// Copies the whole bucket array, empty buckets included, so a layout is compared slot by slot
// rather than as a set.
template <typename Table>
std::vector<uint64_t> buckets_of(const Table& table) {
    return {std::begin(table.buckets), std::end(table.buckets)};
}

// Every entry is found by its own name, through a text on a guard page.
template <typename Table>
void expect_every_entry_found(const Table& table) {
    for (const auto& entry : table.entries) {
        const guard_buffer name(std::string_view(entry.name, entry.length));
        // Compares addresses: the lookup must return a pointer to this very entry, not to some
        // other entry with an equal name.
        EXPECT_EQ(zarn::zarn_table_find(table, name.size(), name.bytes()), &entry) << entry.name;
    }
}

TEST(EngineTables, HashesAreFnv1a) {
    // The empty name folds in no byte and so yields 0x811c9dc5, the 32-bit FNV-1a offset basis;
    // the one byte "a" gives the standard 32-bit FNV-1a value 0xe40c292c.
    EXPECT_EQ(hash_of(""), 0x811c9dc5u);
    EXPECT_EQ(hash_of("a"), 0xe40c292cu);
    EXPECT_EQ(hash_of("\xff\x80"), zarn::zarn_fnv1a(2, "\xff\x80"));  // bytes are unsigned either way
    EXPECT_EQ(hashes_of(zarn::zarn_general_table),
              (std::vector<uint32_t>{0x360e315c, 0x3dd87518, 0x99979bc6, 0xd01cd983, 0x634410c0, 0x8138f07d,
                                     0x8d3b2e51, 0xd172df5e, 0xd826fe46, 0x534e7732, 0xf3b60631, 0x2ca4fe29,
                                     0x56b374bc, 0x4714e095, 0xa9368b8d, 0xa6f85a50, 0x52f9f7f5}));
    EXPECT_EQ(hashes_of(zarn::zarn_editor_table),
              (std::vector<uint32_t>{0xe5a0f27e, 0x73949f1f, 0x330f965d, 0xcf357a20, 0xd02e78b5}));
    EXPECT_EQ(hashes_of(zarn::zarn_metadata_table),
              (std::vector<uint32_t>{0x86a29af4, 0x24d471a9, 0xbea87149, 0x9476d7fe, 0xffc5feb7, 0x5dcdd537,
                                     0x61e2a3f8, 0x76bda0c0, 0x65fd397a, 0xc9a0b864}));
    EXPECT_EQ(hashes_of(zarn::zarn_difficulty_table),
              (std::vector<uint32_t>{0xbe1c456b, 0x66cfdcb8, 0x114fd82f, 0x03d60e23, 0x541a6623}));
    EXPECT_EQ(hashes_of(zarn::zarn_section_table),
              (std::vector<uint32_t>{0x74c1f7bd, 0xb4fbf582, 0x6e830b06, 0x7d5aeb16, 0xf74d3d86, 0xea698d6a,
                                     0xcc4b2f8e, 0x9c97d76c}));
    // The sample-set and countdown tables both begin with two entries of the same hashes
    // 0x304ff7fb and 0x58de2772, so their first two names agree; only their last two entries
    // differ.
    EXPECT_EQ(hashes_of(zarn::zarn_sample_set_table),
              (std::vector<uint32_t>{0x304ff7fb, 0x58de2772, 0x7477a3d5, 0x294f320d}));
    EXPECT_EQ(hashes_of(zarn::zarn_countdown_table),
              (std::vector<uint32_t>{0x304ff7fb, 0x58de2772, 0xf1f3240f, 0x9b7c9aa3}));
}

// In each table every value from 1 to the entry count appears exactly once and 0 fills all other
// buckets. Every table has at least twice as many buckets as entries: 17 in 64, 5 in 16, 10 in 32,
// 5 in 16, 8 in 16 and 4 in 8.
TEST(EngineTables, BucketLayoutsFollowLinearProbing) {
    EXPECT_EQ(buckets_of(zarn::zarn_general_table),
              (std::vector<uint64_t>{5, 0, 0, 4, 0, 0, 3, 9, 0, 0, 0, 0, 0, 15, 0, 0, 16, 7, 0, 0, 0, 14,
                                     0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0,
                                     0, 0, 0, 0, 0, 11, 10, 0, 0, 17, 0, 0, 0, 0, 0, 0, 13, 6, 0, 0}));
    EXPECT_EQ(buckets_of(zarn::zarn_editor_table),
              (std::vector<uint64_t>{4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 3, 1, 2}));
    EXPECT_EQ(buckets_of(zarn::zarn_metadata_table),
              (std::vector<uint64_t>{8, 0, 0, 0, 10, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 1, 0, 0, 5, 6, 7, 9, 0, 0, 0, 4, 0}));
    EXPECT_EQ(buckets_of(zarn::zarn_difficulty_table),
              (std::vector<uint64_t>{0, 0, 0, 4, 5, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 3}));
    EXPECT_EQ(buckets_of(zarn::zarn_section_table),
              (std::vector<uint64_t>{0, 0, 2, 0, 0, 0, 3, 4, 5, 0, 6, 0, 8, 1, 7, 0}));
    // Both eight-bucket tables place their two shared first entries alike, value 2 at index 2 and
    // value 1 at index 3, and differ only where the third and fourth entries land: indexes 5 and 6
    // here, 7 and 4 in the countdown table.
    EXPECT_EQ(buckets_of(zarn::zarn_sample_set_table), (std::vector<uint64_t>{0, 0, 2, 1, 0, 3, 4, 0}));
    EXPECT_EQ(buckets_of(zarn::zarn_countdown_table), (std::vector<uint64_t>{0, 0, 2, 1, 4, 0, 0, 3}));
}

TEST(EngineTables, EveryEntryIsFoundByItsName) {
    expect_every_entry_found(zarn::zarn_general_table);
    expect_every_entry_found(zarn::zarn_editor_table);
    expect_every_entry_found(zarn::zarn_metadata_table);
    expect_every_entry_found(zarn::zarn_difficulty_table);
    expect_every_entry_found(zarn::zarn_section_table);
    expect_every_entry_found(zarn::zarn_sample_set_table);
    expect_every_entry_found(zarn::zarn_countdown_table);
}

TEST(EngineTables, NearMissesAreNotFound) {
    // Each near miss changes Title by case, by one byte fewer or more, or by a blank at either
    // end; the empty name and a longer name must miss too.
    for (std::string_view name : {"title", "Titl", "TitleX", "Title ", " Title", "", "TitleUnicodeX"}) {
        const guard_buffer buffer(name);
        EXPECT_EQ(zarn::zarn_table_find(zarn::zarn_metadata_table, buffer.size(), buffer.bytes()), nullptr)
            << testing::PrintToString(std::string(name));
    }
    // Five bytes ending in a NUL: a comparison that stopped at the NUL, as a C string does, would
    // see only "Tags". Because the full length of 5 counts, nothing in the table matches.
    const guard_buffer tags(std::string_view("Tags\0", 5));
    EXPECT_EQ(zarn::zarn_table_find(zarn::zarn_metadata_table, tags.size(), tags.bytes()), nullptr);
}

TEST(EngineTables, SectionNames) {
    struct section_case {
        std::string_view name;
        zarn::zarn_section_id id;
    };
    // Section names include their brackets and must match exactly. Lower case, the spelling
    // "Colors", empty brackets, an extra closing bracket and a bare name all give
    // zarn_section_unrecognised.
    const section_case cases[] = {
        {"[General]", zarn::zarn_section_general},
        {"[Editor]", zarn::zarn_section_editor},
        {"[Metadata]", zarn::zarn_section_metadata},
        {"[Difficulty]", zarn::zarn_section_difficulty},
        {"[Events]", zarn::zarn_section_events},
        {"[TimingPoints]", zarn::zarn_section_timing_points},
        {"[Colours]", zarn::zarn_section_colours},
        {"[HitObjects]", zarn::zarn_section_hit_objects},
        {"[general]", zarn::zarn_section_unrecognised},
        {"[Colors]", zarn::zarn_section_unrecognised},
        {"[]", zarn::zarn_section_unrecognised},
        {"[TimingPoints]]", zarn::zarn_section_unrecognised},
        {"General", zarn::zarn_section_unrecognised},
    };
    for (const auto& c : cases) {
        const guard_buffer name(c.name);
        EXPECT_EQ(zarn::zarn_lookup_section(name.size(), name.bytes()), c.id) << c.name;
    }
}

TEST(EngineTables, EventKinds) {
    using kind = zarn::zarn_event_kind;
    struct event_case {
        std::string_view key;
        kind expected;
    };
    // Only the digits 0, 1 and 2 and the words Video and Break are recognised. "Background" is not
    // accepted although 0 means background, matching is case-sensitive, blanks are not trimmed,
    // and "00" is not read as the number 0.
    const event_case cases[] = {
        {"0", kind::background},   {"1", kind::video},        {"Video", kind::video},
        {"2", kind::break_period}, {"Break", kind::break_period}, {"3", kind::unknown},
        {"video", kind::unknown},  {"Background", kind::unknown}, {"Sprite", kind::unknown},
        {" 0", kind::unknown},     {"0 ", kind::unknown},     {"", kind::unknown},
        {"Breaks", kind::unknown}, {"00", kind::unknown},
    };
    for (const auto& c : cases) {
        const guard_buffer key(c.key);
        EXPECT_EQ(zarn::zarn_lookup_event_kind(key.size(), key.bytes()), c.expected) << c.key;
    }
}

}  // namespace
