// A C++ host that links the engine and keeps one parse in one object.
//
//   zarn_link_host FILE...
//
// parsed_beatmap owns the text and every caller array, so the spans and
// records it hands out stay valid exactly as long as the object lives.
#include <zarn.h>
#include <zarn_rules.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarn_host {

class parsed_beatmap {
public:
    // Takes the text over and parses it once.
    explicit parsed_beatmap(std::vector<char> text, uint32_t flags = ZARN_PARSE_ALL_SECTIONS)
        : text_(std::move(text)) {
        size_arrays();
        prepare_result();
        zarn_engine_v2()->parse(text_.data(), text_.size(), &result_, zarn_options{flags, {0, 0}});
    }

    static std::optional<parsed_beatmap> from_file(const char* path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        std::vector<char> text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad()) return std::nullopt;
        return parsed_beatmap(std::move(text));
    }

    // result_ points into the storage below. Moving keeps that storage, so
    // a moved object stays consistent; a copy would not.
    parsed_beatmap(parsed_beatmap&&) noexcept = default;
    parsed_beatmap& operator=(parsed_beatmap&&) noexcept = default;
    parsed_beatmap(const parsed_beatmap&) = delete;
    parsed_beatmap& operator=(const parsed_beatmap&) = delete;

    const zarn_result& result() const { return result_; }
    std::size_t text_size() const { return text_.size(); }

    // A span lives in the owned text; the view is valid while *this is.
    static std::string_view text_of(zarn_span span) {
        return span.length == 0 ? std::string_view() : std::string_view(span.data, span.length);
    }

    std::span<const zarn_hit_object> hit_objects() const { return elements(result_.hit_objects, result_.hit_objects_count); }
    std::span<const zarn_slider> sliders() const { return elements(result_.sliders, result_.sliders_count); }
    std::span<const zarn_curve_point> curve_points() const {
        return elements(result_.curve_points, result_.curve_points_count);
    }
    std::span<const zarn_timing_point> timing_points() const {
        return elements(result_.timing_points, result_.timing_points_count);
    }
    std::span<const zarn_break> breaks() const { return elements(result_.breaks, result_.breaks_count); }

    // The control points of one slider.
    std::span<const zarn_curve_point> points_of(const zarn_slider& slider) const {
        return curve_points().subspan(static_cast<std::size_t>(slider.first_point),
                                      static_cast<std::size_t>(slider.point_count));
    }

private:
    template <typename T>
    static std::span<const T> elements(const T* data, uint64_t count) {
        return {data, static_cast<std::size_t>(count)};
    }

    // Capacities no text of this length can exceed, by the rule of
    // zarn_rules.h; no pass over the text is needed.
    void size_arrays() {
        const std::size_t n = text_.size();
        const auto capacity = [n](int array) { return zarn_array_capacity(array, n, ZARN_LINES_UNCOUNTED); };
        breaks_.reserve(capacity(ZARN_ARRAY_BREAKS));
        combo_colours_.reserve(capacity(ZARN_ARRAY_COMBO_COLOURS));
        timing_points_.reserve(capacity(ZARN_ARRAY_TIMING_POINTS));
        hit_objects_.reserve(capacity(ZARN_ARRAY_HIT_OBJECTS));
        sliders_.reserve(capacity(ZARN_ARRAY_SLIDERS));
        curve_segments_.reserve(capacity(ZARN_ARRAY_CURVE_SEGMENTS));
        curve_points_.reserve(capacity(ZARN_ARRAY_CURVE_POINTS));
        velocity_presets_.reserve(capacity(ZARN_ARRAY_VELOCITY_PRESETS));
    }

    // Storage the engine writes into. It is left uninitialised: the engine
    // writes every element it reports, and pages it never writes are never
    // touched, so a map costs memory for the records it holds, not for the
    // capacity.
    template <typename T>
    struct caller_array {
        std::unique_ptr<T[]> storage;
        std::size_t capacity = 0;

        void reserve(std::size_t elements) {
            storage = std::make_unique_for_overwrite<T[]>(elements);
            capacity = elements;
        }
    };

    template <typename T>
    static void attach(const caller_array<T>& array, T*& pointer, uint64_t& count_word) {
        pointer = array.storage.get();
        count_word = array.capacity;
    }

    // Values kept for settings the text does not give, zero counters, and
    // every array with its capacity.
    void prepare_result() {
        result_ = zarn_result{};
        result_.format_version = 14;
        result_.sample_volume = 100;
        result_.stack_leniency = 0.7;
        result_.beatmap_id = -1;
        result_.beatmap_set_id = -1;
        result_.hp_drain_rate = result_.circle_size = result_.overall_difficulty = 5;
        result_.slider_multiplier = 1.4;
        result_.slider_tick_rate = 1;
        attach(breaks_, result_.breaks, result_.breaks_count);
        attach(combo_colours_, result_.combo_colours, result_.combo_colours_count);
        attach(timing_points_, result_.timing_points, result_.timing_points_count);
        attach(hit_objects_, result_.hit_objects, result_.hit_objects_count);
        attach(sliders_, result_.sliders, result_.sliders_count);
        attach(curve_segments_, result_.curve_segments, result_.curve_segments_count);
        attach(curve_points_, result_.curve_points, result_.curve_points_count);
        attach(velocity_presets_, result_.velocity_presets, result_.velocity_presets_count);
    }

    std::vector<char> text_;
    caller_array<zarn_break> breaks_;
    caller_array<uint32_t> combo_colours_;
    caller_array<zarn_timing_point> timing_points_;
    caller_array<zarn_hit_object> hit_objects_;
    caller_array<zarn_slider> sliders_;
    caller_array<zarn_curve_segment> curve_segments_;
    caller_array<zarn_curve_point> curve_points_;
    caller_array<double> velocity_presets_;
    zarn_result result_{};
};

}  // namespace zarn_host

namespace {

void print_summary(const char* path, const zarn_host::parsed_beatmap& map) {
    using zarn_host::parsed_beatmap;
    const zarn_result& r = map.result();
    const std::string heading = std::string(parsed_beatmap::text_of(r.artist)) + " - " +
                                std::string(parsed_beatmap::text_of(r.title)) + " [" +
                                std::string(parsed_beatmap::text_of(r.version)) + "]";
    std::printf("%s: %s, %zu bytes\n", path, heading.c_str(), map.text_size());

    const auto timing = map.timing_points();
    const auto first_beat = std::find_if(timing.begin(), timing.end(),
                                         [](const zarn_timing_point& t) { return t.uninherited != 0; });
    if (first_beat != timing.end() && first_beat->beat_length > 0)
        std::printf("  tempo %.1f BPM at %.0f ms\n", 60000.0 / first_beat->beat_length, first_beat->time);

    std::size_t longest_path = 0;
    for (const zarn_slider& slider : map.sliders()) longest_path = std::max(longest_path, map.points_of(slider).size());
    std::printf("  hit objects %zu, sliders %zu (longest path %zu points), breaks %zu\n", map.hit_objects().size(),
                map.sliders().size(), longest_path, map.breaks().size());
    std::printf("  dropped %u, ignored event lines %u\n", r.dropped_records, r.ignored_event_lines);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const auto map = zarn_host::parsed_beatmap::from_file(argv[i]);
        if (!map) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            status = 2;
            continue;
        }
        print_summary(argv[i], *map);
    }
    return status;
}
