// The layout of a line's leading fields found from its not-digit mask in one
// hashed lookup, built at compile time. The key of a layout is the mask up
// to and including the byte after the hit sound: the four commas and the end
// of the hit sound, five bits that fix every digit count. A two-level hash
// (a displacement per bucket, then a slot) maps each of the 540 keys of the
// gather table to a slot of its own; a slot keeps its key, so a mask that is
// no layout finds a slot whose key differs.
#pragma once

#include <cstdint>

#include "sections/hit_objects/fast/leading_field_table.h"

namespace zarn {

inline constexpr int leading_field_bucket_bits = 8;
inline constexpr int leading_field_slot_bits = 10;
inline constexpr uint32_t leading_field_no_key = 0xFFFFFFFF;  // 32 bits: never a 5-bit key

// The key of a layout: bit i for each of its five separators.
constexpr uint32_t leading_field_key(const leading_field_layout& l) {
    const int hit_sound_end = l.p3 + 1 + l.hit_sound_digits;
    return uint32_t{1} << l.p0 | uint32_t{1} << l.p1 | uint32_t{1} << l.p2 | uint32_t{1} << l.p3 |
           uint32_t{1} << hit_sound_end;
}

constexpr unsigned leading_field_bucket(uint32_t key) {
    return static_cast<unsigned>((key * uint64_t{0x9E3779B97F4A7C15}) >> (64 - leading_field_bucket_bits));
}

// A displacement below the slot count keeps the slot in range.
constexpr unsigned leading_field_slot(uint32_t key, unsigned displacement) {
    return static_cast<unsigned>((key * uint64_t{0xFF51AFD7ED558CCD}) >> (64 - leading_field_slot_bits)) ^ displacement;
}

struct leading_field_hash {
    struct slot {
        uint32_t key;
        uint16_t entry;  // index into leading_field_gathers (never negative as an int)
    };
    uint16_t displacements[1 << leading_field_bucket_bits];
    slot slots[1 << leading_field_slot_bits];
    bool complete;  // every layout found a slot
};

constexpr leading_field_hash make_leading_field_hash() {
    constexpr int slot_count = 1 << leading_field_slot_bits;
    constexpr int bucket_count = 1 << leading_field_bucket_bits;
    leading_field_hash hash{};
    for (auto& s : hash.slots) s = {leading_field_no_key, 0};
    // The layouts' keys and entries, grouped by bucket (a counting sort):
    // bucket b holds positions first[b] .. first[b + 1] - 1 of `grouped`.
    leading_field_hash::slot keyed[leading_field_entries] = {};
    int key_count = 0;
    for_each_leading_field_layout([&](const leading_field_layout& l) {
        keyed[key_count++] = {leading_field_key(l),
                              static_cast<uint16_t>(leading_field_index(l.p0, l.p1, l.p2, l.p3, l.hit_sound_digits))};
    });
    int first[bucket_count + 1] = {};
    for (const auto& k : keyed) ++first[leading_field_bucket(k.key) + 1];
    int largest = 0;
    for (int b = 0; b < bucket_count; ++b) {
        largest = first[b + 1] > largest ? first[b + 1] : largest;
        first[b + 1] += first[b];
    }
    leading_field_hash::slot grouped[leading_field_entries] = {};
    int filled[bucket_count] = {};
    for (const auto& k : keyed) {
        const unsigned b = leading_field_bucket(k.key);
        grouped[first[b] + filled[b]++] = k;
    }
    hash.complete = true;
    // The fullest buckets choose their displacement first, while most slots
    // are free.
    for (int size = largest; size >= 1; --size) {
        for (int b = 0; b < bucket_count; ++b) {
            if (first[b + 1] - first[b] != size) continue;
            bool placed = false;
            for (unsigned displacement = 0; displacement < slot_count && !placed; ++displacement) {
                bool fits = true;
                for (int i = first[b]; i < first[b + 1] && fits; ++i) {
                    const unsigned s = leading_field_slot(grouped[i].key, displacement);
                    fits = hash.slots[s].key == leading_field_no_key;
                    for (int j = first[b]; j < i && fits; ++j) fits = leading_field_slot(grouped[j].key, displacement) != s;
                }
                if (!fits) continue;
                hash.displacements[b] = static_cast<uint16_t>(displacement);
                for (int i = first[b]; i < first[b + 1]; ++i) hash.slots[leading_field_slot(grouped[i].key, displacement)] = grouped[i];
                placed = true;
            }
            hash.complete = hash.complete && placed;
        }
    }
    return hash;
}

inline constexpr leading_field_hash leading_field_hashes = make_leading_field_hash();
static_assert(leading_field_hashes.complete, "every layout has a slot of its own");

// The gather entry of the layout whose key is `key`, or -1 when no layout
// has it.
inline int leading_field_entry_of(uint32_t key) {
    const unsigned displacement = leading_field_hashes.displacements[leading_field_bucket(key)];
    const leading_field_hash::slot& s = leading_field_hashes.slots[leading_field_slot(key, displacement)];
    return s.key == key ? static_cast<int>(s.entry) : -1;
}

}  // namespace zarn
