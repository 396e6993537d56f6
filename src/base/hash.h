// 32-bit FNV-1a: the hash of every lookup table. Usable at compile time, so
// the tables are hashed and laid out by the compiler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarn {

inline constexpr uint32_t zarn_fnv1a_basis = 0x811c9dc5u;
inline constexpr uint32_t zarn_fnv1a_prime = 16777619u;

constexpr uint32_t zarn_fnv1a(size_t length, const uint8_t* bytes) {
    uint32_t hash = zarn_fnv1a_basis;
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= zarn_fnv1a_prime;
    }
    return hash;
}

// The same hash over characters, for names written as literals.
constexpr uint32_t zarn_fnv1a(size_t length, const char* chars) {
    uint32_t hash = zarn_fnv1a_basis;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<uint8_t>(chars[i]);
        hash *= zarn_fnv1a_prime;
    }
    return hash;
}

}  // namespace zarn
