// The shape of every lookup table (section names, keys, enumeration words,
// event kinds): a list of entries, a power-of-two bucket array of 1-based
// entry indexes filled by linear probing, and the longest name. Tables are
// built by the compiler from a list of names and values; a lookup hashes the
// name once and confirms a hit by hash, length and bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/hash.h"

namespace zarn {

template <typename Value>
struct zarn_table_entry {
    uint64_t length;
    const char* name;
    Value value;
    uint32_t hash;
};

// What a table is written from: a name and its value.
template <typename Value>
struct zarn_table_item {
    std::string_view name;
    Value value;
};

// The smallest power of two not below twice the number of entries, so a
// probe always reaches an empty bucket.
constexpr size_t zarn_bucket_count_for(size_t entries) {
    size_t count = 1;
    while (count < 2 * entries) count <<= 1;
    return count;
}

template <typename Value, size_t Count>
struct zarn_lookup_table {
    static constexpr size_t entry_count = Count;
    static constexpr size_t bucket_count = zarn_bucket_count_for(Count);

    zarn_table_entry<Value> entries[Count];
    uint64_t buckets[bucket_count];
    uint64_t longest_name;
};

// Entries in list order, each placed in the first free bucket at or after
// hash & (N - 1), wrapping around.
template <typename Value, size_t Count>
constexpr zarn_lookup_table<Value, Count> zarn_make_table(const zarn_table_item<Value> (&items)[Count]) {
    zarn_lookup_table<Value, Count> table{};
    constexpr size_t mask = zarn_lookup_table<Value, Count>::bucket_count - 1;
    for (size_t i = 0; i < Count; ++i) {
        const std::string_view name = items[i].name;
        const uint32_t hash = zarn_fnv1a(name.size(), name.data());
        table.entries[i] = {name.size(), name.data(), items[i].value, hash};
        if (name.size() > table.longest_name) table.longest_name = name.size();
        size_t bucket = hash & mask;
        while (table.buckets[bucket] != 0) bucket = (bucket + 1) & mask;
        table.buckets[bucket] = i + 1;
    }
    return table;
}

// True when the table's hashes are, in list order, the given ones: lets each
// table state the hashes it was designed with and have the compiler check them.
template <typename Value, size_t Count>
constexpr bool zarn_table_hashes_are(const zarn_lookup_table<Value, Count>& table, const uint32_t (&hashes)[Count]) {
    for (size_t i = 0; i < Count; ++i) {
        if (table.entries[i].hash != hashes[i]) return false;
    }
    return true;
}

// The entry named by the `length` bytes at `name`, or null. Names longer than the
// longest entry are refused before hashing.
template <typename Value, size_t Count>
const zarn_table_entry<Value>* zarn_table_find(const zarn_lookup_table<Value, Count>& table, size_t length,
                                               const uint8_t* name) {
    if (length > table.longest_name) return nullptr;
    const uint32_t hash = zarn_fnv1a(length, name);
    constexpr size_t mask = zarn_lookup_table<Value, Count>::bucket_count - 1;
    for (size_t bucket = hash & mask;; bucket = (bucket + 1) & mask) {
        const uint64_t index = table.buckets[bucket];
        if (index == 0) return nullptr;
        const zarn_table_entry<Value>& entry = table.entries[index - 1];
        if (entry.hash == hash && entry.length == length && std::memcmp(entry.name, name, length) == 0) return &entry;
    }
}

}  // namespace zarn
