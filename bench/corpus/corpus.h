// A seeded generator of realistic beatmap texts: the bench parses them, and
// differential tests use them as inputs that look like real files. The same
// seed gives the same bytes on every machine (own random numbers, integer
// arithmetic and single correctly rounded divisions only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn_corpus {

// splitmix64: small, fast and fully specified, unlike the distributions of
// the standard library.
class random_source {
public:
    explicit random_source(uint64_t seed) : state_(seed) {}

    uint64_t next();
    // Uniform in [0, bound); bound 0 gives 0.
    uint32_t below(uint32_t bound);
    // Uniform in [low, high].
    int32_t between(int32_t low, int32_t high);
    // True with the given chance in percent.
    bool percent(uint32_t chance) { return below(100) < chance; }

private:
    uint64_t state_;
};

// What decides the overall look of one map; the rest comes from the seed.
struct beatmap_shape {
    int format_version = 14;
    int mode = 0;              // 0 standard, 3 mania (hold notes)
    int mania_keys = 4;        // columns of a mania map
    bool crlf = true;          // line ends CR LF, else LF
    int hit_objects = 600;     // lines in [HitObjects]
    int storyboard_sprites = 0;  // sprite lines in [Events], each with commands
    bool video = false;
};

// The shape of one map of a realistic mixture: mostly version 14 and CR LF,
// some LF files, a few old versions, some mania maps and storyboards.
beatmap_shape pick_shape(random_source& random);

// The complete text of one map with all eight sections.
std::string write_beatmap(const beatmap_shape& shape, uint64_t seed);

struct corpus_file {
    std::string name;  // e.g. "map_007_v14_crlf.osu"
    std::string text;
};

constexpr uint64_t default_seed = 0x7a61726e2d6d6170ull;
constexpr size_t default_corpus_bytes = size_t{4} << 20;

// Maps of picked shapes until their total size reaches `target_bytes`.
std::vector<corpus_file> generate_corpus(uint64_t seed = default_seed,
                                         size_t target_bytes = default_corpus_bytes);

}  // namespace zarn_corpus
