// Many threads parse the same texts at once, each into its own caller
// arrays, and every result must equal the one a lone parse gives. Built with
// ThreadSanitizer, this finds any state the engine shares between calls.
//
//   zarn_engine_threads [FILE...]
//
// The texts are the files named plus a few made here: long hit object
// sections of several formats, with slider paths, and a text cut mid-line.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "result_storage.h"
#include "zarn.h"

namespace {

// Each of the 8 threads parses every text once per round, so with no files named (four texts)
// every thread runs 16 parses and the whole run 128.
constexpr unsigned thread_count = 8;
constexpr unsigned rounds = 4;

// The text has one section of each kind shown, with `line_end` after every line; hit object lines
// cycle through four shapes by `i % 4`, so each shape occurs about a quarter of `objects` times.
std::string made_map(int version, int objects, const char* line_end) {
    std::string text = "osu file format v" + std::to_string(version) + line_end;
    text += std::string("[General]") + line_end + "Mode: 0" + line_end;
    text += std::string("[Editor]") + line_end + "VelocityPresets: 0.5,1,2" + line_end;
    text += std::string("[Events]") + line_end + "2,1000,5000" + line_end;
    text += std::string("[TimingPoints]") + line_end;
    // One timing line per eight objects plus one, 500 apart: for 3000 objects that is 376 lines,
    // at times 0 to 187500.
    for (int i = 0; i < objects / 8 + 1; ++i) text += std::to_string(i * 500) + ",500,4,2,0,60,1,0" + line_end;
    text += std::string("[Colours]") + line_end + "Combo1 : 255,128,0" + line_end;
    text += std::string("[HitObjects]") + line_end;
    for (int i = 0; i < objects; ++i) {
        // Times grow by 10 per line from 1000, so object 2999 sits at 30990.
        const std::string time = std::to_string(1000 + 10 * i);
        switch (i % 4) {
            case 0: text += "256,192," + time + ",5,0,1:2:0:0:"; break;
            case 1: text += "100,100," + time + ",2,0,B|200:100|300:50,2,140,2|0|2,0:0|1:0|0:0,1:2:0:0:"; break;
            case 2: text += "0,0," + time + ",2,0,B3|0:0|100:0|L|200:0|300:0,1,100"; break;
            default: text += "256,192," + time + ",12,0," + std::to_string(2000 + 10 * i); break;
        }
        text += line_end;
    }
    return text;
}

// The values of every record the parse wrote, folded into one word.
struct digest {
    uint64_t value = 1469598103934665603ull;

    template <typename T>
    void add(T field) {
        uint64_t bits = 0;
        // Fields wider than one word cannot be folded this way; spans go through the overload
        // below.
        static_assert(sizeof(T) <= sizeof bits);
        // Only `sizeof(T)` bytes are copied into a zeroed word, so a narrow field leaves the upper
        // bytes zero and reals enter bit for bit.
        __builtin_memcpy(&bits, &field, sizeof(T));
        // Each field is mixed in by xor and then a multiply, so the value depends on the order of
        // the fields as well as on their bits, and two swapped records give a different word.
        value = (value ^ bits) * 1099511628211ull;
    }
    void add(zarn_span span) {
        add(span.length);
        // Addresses agree only when both parses read the very same string: the lone parse and
        // every thread read `texts[pick]`, never a copy.
        add(reinterpret_cast<uintptr_t>(span.data));
    }
};

// Counters first, then each caller array in a fixed order, each bounded by its count word, so a
// record stored beyond the count changes nothing.
uint64_t digest_of(const zarn_result& r) {
    digest d;
    d.add(r.format_version);
    d.add(r.mode);
    d.add(r.dropped_records);
    d.add(r.ignored_event_lines);
    d.add(r.fast_hit_objects);
    for (uint64_t i = 0; i < r.hit_objects_count; ++i) {
        const zarn_hit_object& h = r.hit_objects[i];
        d.add(h.x), d.add(h.y), d.add(h.type), d.add(h.hit_sound), d.add(h.time), d.add(h.end_time);
        d.add(h.slider_index), d.add(h.new_combo), d.add(h.combo_skip), d.add(h.hit_sample);
    }
    for (uint64_t i = 0; i < r.sliders_count; ++i) {
        const zarn_slider& s = r.sliders[i];
        d.add(s.first_point), d.add(s.point_count), d.add(s.first_segment), d.add(s.segment_count);
        d.add(s.slides), d.add(s.curve_type), d.add(s.length), d.add(s.edge_sounds), d.add(s.edge_sets);
    }
    for (uint64_t i = 0; i < r.curve_segments_count; ++i) {
        const zarn_curve_segment& s = r.curve_segments[i];
        d.add(s.curve_type), d.add(s.degree), d.add(s.has_degree), d.add(s.first_point), d.add(s.point_count);
    }
    for (uint64_t i = 0; i < r.curve_points_count; ++i) d.add(r.curve_points[i].x), d.add(r.curve_points[i].y);
    for (uint64_t i = 0; i < r.timing_points_count; ++i) {
        const zarn_timing_point& t = r.timing_points[i];
        d.add(t.time), d.add(t.beat_length), d.add(t.meter), d.add(t.volume), d.add(t.uninherited), d.add(t.effects);
    }
    for (uint64_t i = 0; i < r.breaks_count; ++i) d.add(r.breaks[i].start_time), d.add(r.breaks[i].end_time);
    for (uint64_t i = 0; i < r.combo_colours_count; ++i) d.add(r.combo_colours[i]);
    for (uint64_t i = 0; i < r.velocity_presets_count; ++i) d.add(r.velocity_presets[i]);
    return d.value;
}

// The lone and the threaded parses use the same flags, so their digests can be compared.
constexpr uint32_t all_flags = ZARN_PARSE_ALL_SECTIONS | ZARN_PARSE_PAST_UNRECOGNISED;

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "zarn_engine_threads: cannot read %s\n", argv[i]);
            // Exit 2 for an unreadable file keeps it apart from exit 1, which means results
            // differed.
            return 2;
        }
        texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Three line-end styles over three format versions.
    texts.push_back(made_map(14, 3000, "\r\n"));
    texts.push_back(made_map(128, 2000, "\n"));
    texts.push_back(made_map(3, 500, "\r"));
    // A prefix of the v3 text, half its length plus 7 bytes; `texts.back()` is read before the
    // push, so it is the v3 text both times.
    texts.push_back(texts.back().substr(0, texts.back().size() / 2 + 7));

    std::vector<uint64_t> expected;
    // One storage serves every lone parse; each digest is taken before the next parse reuses it.
    zarn_tool::result_storage lone;
    for (const std::string& text : texts) expected.push_back(digest_of(lone.parse(text, all_flags)));

    // Atomic because all threads may count at once.
    std::atomic<unsigned> mismatches{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < thread_count; ++t) {
        // Texts, digests and the counter are shared by reference and only read, apart from the
        // counter; each thread owns its storage, so no caller array is shared.
        threads.emplace_back([&, t] {
            zarn_tool::result_storage own;
            for (unsigned round = 0; round < rounds; ++round)
                for (size_t i = 0; i < texts.size(); ++i) {
                    // With four texts, thread 5 starts at text 1 and thread 7 at text 3, so
                    // different threads are on different texts at the same step yet each covers
                    // them all.
                    const size_t pick = (i + t) % texts.size();  // threads meet on every text
                    if (digest_of(own.parse(texts[pick], all_flags)) != expected[pick]) ++mismatches;
                }
        });
    }
    // All threads must end before the counter is read.
    for (std::thread& thread : threads) thread.join();
    std::printf("%u threads x %u rounds over %zu shared texts: %u results differ from a lone parse\n", thread_count,
                rounds, texts.size(), mismatches.load());
    return mismatches == 0 ? 0 : 1;
}
