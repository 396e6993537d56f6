// Writes beatmap texts that look like the files the engine meets: editor
// settings, metadata with UTF-8 titles, breaks and storyboards, timing points
// with long fractional beat lengths, and hit objects of every kind.
#include "corpus.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace zarn_corpus {

// Adds a fixed increment to the state, then mixes the sum with three xor-shifts and two
// multiplications. The state moves by the same amount on every call, so the n-th value depends
// only on the seed and on n.
uint64_t random_source::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint32_t random_source::below(uint32_t bound) {
    if (bound == 0) return 0;
    // Multiplies the top 32 bits by bound and keeps the high 32 bits of the 64-bit product, which
    // maps [0, 2^32) onto [0, bound) without a division. For bound 100, top bits 0x80000000 give
    // 50. The result is always below bound.
    return static_cast<uint32_t>((next() >> 32) * bound >> 32);
}

int32_t random_source::between(int32_t low, int32_t high) {
    // The width high - low + 1 is passed to below as unsigned. between(-1, 120000) has width
    // 120002 and yields -1 to 120000 inclusive. low must not exceed high.
    return low + static_cast<int32_t>(below(static_cast<uint32_t>(high - low + 1)));
}

namespace {

// Words for titles, artists, tags, creators and file names, each drawn uniformly by pick.
constexpr const char* words[] = {
    "night",  "sky",    "river",  "light",   "dream",  "echo",   "fire",   "rain",    "star",
    "heart",  "story",  "time",   "blue",    "world",  "road",   "spark",  "garden",  "winter",
    "summer", "moon",   "shadow", "voice",   "wave",   "signal", "glass",  "machine", "color",
    "falling", "rising", "lost",  "forever", "origin", "circle", "line",   "paper",   "engine",
};
// Used only for TitleUnicode, and only in 40% of maps, so the Title field stays ASCII.
constexpr const char* unicode_titles[] = {
    "\xe5\xa4\x9c\xe7\xa9\xba\xe3\x81\xae\xe6\x98\x9f",  // three CJK characters and a kana
    "\xe3\x81\x82\xe3\x81\x97\xe3\x81\x9f\xe3\x81\xae\xe6\xad\x8c",
    "\xc3\x89toile du soir",
    "\xd0\x97\xd0\xb2\xd0\xb5\xd0\xb7\xd0\xb4\xd0\xb0",
};
// The Version field takes one of these at random.
constexpr const char* difficulty_names[] = {"Easy", "Normal", "Hard", "Insane", "Expert", "Extra", "Light"};
constexpr const char* sample_sets[] = {"Normal", "Soft", "Drum"};
constexpr const char* storyboard_layers[] = {"Background", "Foreground", "Overlay"};
constexpr const char* storyboard_origins[] = {"Centre", "TopLeft", "CentreLeft", "BottomCentre"};
// Custom samples that hit samples name after their volume.
constexpr const char* sample_files[] = {"kick-accent.wav", "soft-hitclap2.wav", "normal-hitwhistle3.wav",
                                        "drum-hitfinish.wav", "snare.ogg"};

// A step of a walk that bounces off the edges of [low, high].
int wander(int value, int step, int low, int high) {
    value += step;
    // A step past an edge is mirrored back inside. With high 512, 500 + 30 = 530 becomes 1024 -
    // 530 = 494.
    if (value < low) value = 2 * low - value;
    if (value > high) value = 2 * high - value;
    // The clamp keeps the result in range when a step is longer than the whole range, where a
    // single reflection would still land outside.
    return std::max(low, std::min(high, value));
}

// Picks one entry of a fixed-size array uniformly. N comes from the array type, so adding entries
// needs no count anywhere else.
template <typename T, size_t N>
const T& pick(random_source& random, const T (&items)[N]) {
    return items[random.below(N)];
}

// One map being written: the text, its line end and the random source.
class beatmap_writer {
public:
    // Keeps a reference to shape, so the shape must outlive the writer. The line end is fixed once
    // for the whole map.
    beatmap_writer(const beatmap_shape& shape, uint64_t seed)
        : shape_(shape), random_(seed), line_end_(shape.crlf ? "\r\n" : "\n") {}

    std::string write();

private:
    // The format attribute counts the implicit this as argument 1. The compiler therefore checks
    // the format at 2 against the arguments from 3 on.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void raw(const std::string& text) { text_ += text; }
    void end_line() { text_ += line_end_; }
    std::string words_text(int count, const char* separator);
    static std::string real(double value);
    static std::string shortest(double value);
    // The coin is drawn first, so every real number costs one extra random draw whichever form is
    // chosen.
    std::string either_real(double value) { return random_.percent(50) ? real(value) : shortest(value); }
    std::string hit_sample();
    void write_storyboard_command(const char* indent, long time, long end);

    void write_general();
    void write_editor();
    void write_metadata();
    void write_difficulty();
    void write_events();
    void write_timing_points();
    void write_colours();
    void write_hit_objects();

    void write_storyboard_sprite();
    void write_circle(int x, int y, long time, int type, int hit_sound);
    void write_slider(int x, int y, long time, int type, int hit_sound);
    void write_spinner(long time, int type);
    void write_mania_note(long time, bool first);
    int pick_hit_sound();
    int new_combo_type(int kind_bit);
    // Version 12 is the threshold at which circles, sliders and spinners get hit samples and
    // sliders get their full tail.
    bool writes_hit_samples() const { return shape_.format_version >= 12; }

    // A reference: write_beatmap passes the caller's shape, which outlives the temporary writer.
    const beatmap_shape& shape_;
    random_source random_;
    const char* line_end_;
    std::string text_;
    // The rhythm shared by the timing points and the hit objects.
    double beat_length_ = 500;
    // The base time in milliseconds for bookmarks, breaks, storyboard commands, the first timing
    // point and the first hit object. write draws it from 200 to 4000.
    long first_time_ = 1000;
    // The previous mania note, so that a chord spreads over the columns.
    int last_column_ = 0;
    // -1 means no note yet. Every note time is at least 200, so the first note never counts as
    // part of a chord.
    long last_note_time_ = -1;
};

void beatmap_writer::line(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // vsnprintf consumes its va_list, so a copy is kept for the second, writing pass.
    va_copy(again, arguments);
    // This first pass, with a null buffer, only measures the formatted length.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // A length of 0 (an empty format) or a negative length (an encoding error) appends nothing,
    // but the line end is still written.
    if (length > 0) {
        const size_t at = text_.size();
        // The extra byte makes room for the NUL that vsnprintf always writes. The resize below
        // drops it again, so text_ holds no terminator mid-text.
        text_.resize(at + static_cast<size_t>(length) + 1);
        std::vsnprintf(text_.data() + at, static_cast<size_t>(length) + 1, format, again);
        text_.resize(at + static_cast<size_t>(length));
    }
    va_end(again);
    end_line();
}

std::string beatmap_writer::words_text(int count, const char* separator) {
    std::string out;
    // A count of 0 yields an empty string, as for Tags with no words.
    for (int i = 0; i < count; ++i) {
        if (i != 0) out += separator;
        out += pick(random_, words);
    }
    return out;
}

// Fifteen significant digits, as older editors write them ("342.857142857143").
std::string beatmap_writer::real(double value) {
    char buffer[40];
    // %.15g drops trailing zeros. 2.5 stays 2.5, while 60000 / 175 becomes 342.857142857143.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// The shortest form that reads back the same double, up to 17 significant
// digits ("239.99998903268866"), as current editors write them.
std::string beatmap_writer::shortest(double value) {
    char buffer[40];
    // to_chars without a format writes the shortest form that reads back the same double. Such a
    // form fits well within 40 bytes, so written.ptr marks the end of the text.
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// The hit sample of a circle or a hold note: mostly the plain default, now
// and then sample sets, and a few with a volume and a sample file.
std::string beatmap_writer::hit_sample() {
    // Values 0 to 79 are 80 of the 100, 80 to 91 are twelve and 92 to 99 are eight. The three
    // forms therefore come 80%, 12% and 8% of the time.
    const uint32_t form = random_.below(100);
    if (form < 80) return "0:0:0:0:";
    char buffer[64];
    if (form < 92) {
        // Two sets of 0 to 3, then index and volume 0 and an empty file name after the last colon.
        std::snprintf(buffer, sizeof buffer, "%d:%d:0:0:", random_.between(0, 3), random_.between(0, 3));
    } else {
        // A volume of 10 to 100 in steps of ten, followed by one of the custom sample file names.
        std::snprintf(buffer, sizeof buffer, "%d:%d:0:%d:%s", random_.between(0, 3), random_.between(0, 3),
                      random_.between(1, 10) * 10, pick(random_, sample_files));
    }
    return buffer;
}

std::string beatmap_writer::write() {
    // The reserve is an estimate: about 48 bytes per hit object, 300 per sprite, plus room for the
    // headers. A longer text simply grows.
    text_.reserve(static_cast<size_t>(shape_.hit_objects) * 48 + static_cast<size_t>(shape_.storyboard_sprites) * 300 +
                  4096);
    // A tempo of 80 to 240 bpm gives a beat of 750 down to 250 ms. 175 bpm gives 342.857142857...,
    // the long fraction that the timing points then write.
    const int bpm = random_.between(80, 240);
    beat_length_ = 60000.0 / bpm;
    first_time_ = random_.between(200, 4000);
    // Sections are written in file order. beat_length_ and first_time_ must be set before any of
    // them, and write_timing_points may change beat_length_ before write_hit_objects reads it.
    line("osu file format v%d", shape_.format_version);
    // An empty line separates the version line from [General].
    end_line();
    write_general();
    write_editor();
    write_metadata();
    write_difficulty();
    write_events();
    write_timing_points();
    write_colours();
    write_hit_objects();
    // Moves the text out instead of copying it, so each writer yields one map.
    return std::move(text_);
}

void beatmap_writer::write_general() {
    line("[General]");
    line("AudioFilename: audio.mp3");
    // Mostly no lead-in; otherwise 1 to 3000 ms.
    line("AudioLeadIn: %d", random_.percent(80) ? 0 : random_.between(1, 3000));
    // -1 lies in range, so some maps have a PreviewTime of -1.
    line("PreviewTime: %d", random_.between(-1, 120000));
    line("Countdown: %d", random_.between(0, 3));
    line("SampleSet: %s", pick(random_, sample_sets));
    // One digit is written after "0.", so the leniency is 0.2 to 0.9.
    line("StackLeniency: 0.%d", random_.between(2, 9));
    line("Mode: %d", shape_.mode);
    line("LetterboxInBreaks: %d", random_.between(0, 1));
    // WidescreenStoryboard is 1 exactly when sprites are written. SpecialStyle appears only in
    // mania maps.
    if (shape_.format_version >= 12) {
        line("WidescreenStoryboard: %d", shape_.storyboard_sprites > 0 ? 1 : 0);
        if (shape_.mode == 3) line("SpecialStyle: 0");
    }
    end_line();
}

void beatmap_writer::write_editor() {
    line("[Editor]");
    std::string bookmarks;
    const int count = random_.between(0, 6);
    // Bookmarks ascend from the first time in steps of 5 to 40 s. A first time of 1000 with steps
    // of 5000 and 12000 gives 6000,18000.
    long mark = first_time_;
    for (int i = 0; i < count; ++i) {
        mark += random_.between(5000, 40000);
        if (i != 0) bookmarks += ',';
        bookmarks += std::to_string(mark);
    }
    // With a count of 0, the Bookmarks line is left out entirely.
    if (count > 0) line("Bookmarks: %s", bookmarks.c_str());
    line("DistanceSpacing: %s", real(random_.between(5, 30) / 10.0).c_str());
    line("BeatDivisor: %d", random_.percent(80) ? 4 : random_.between(1, 16));
    // Shifting 4 left by 0 to 3 gives grid sizes 4, 8, 16 or 32.
    line("GridSize: %d", 4 << random_.below(4));
    if (shape_.format_version >= 12) line("TimelineZoom: %s", real(random_.between(10, 40) / 10.0).c_str());
    end_line();
}

void beatmap_writer::write_metadata() {
    line("[Metadata]");
    const std::string title = words_text(random_.between(1, 4), " ");
    const std::string artist = words_text(random_.between(1, 2), " ");
    line("Title:%s", title.c_str());
    // TitleUnicode is either one of the UTF-8 titles (40%) or the ASCII title again.
    if (shape_.format_version >= 12) line("TitleUnicode:%s", random_.percent(40) ? pick(random_, unicode_titles) : title.c_str());
    line("Artist:%s", artist.c_str());
    if (shape_.format_version >= 12) line("ArtistUnicode:%s", artist.c_str());
    line("Creator:%s", pick(random_, words));
    line("Version:%s", pick(random_, difficulty_names));
    // The temporary from words_text lives until the end of the full expression, so its c_str stays
    // valid through the call. An empty source still writes the bare key "Source:".
    line("Source:%s", random_.percent(50) ? "" : words_text(2, " ").c_str());
    line("Tags:%s", words_text(random_.between(0, 14), " ").c_str());
    if (shape_.format_version >= 12) {
        line("BeatmapID:%d", random_.between(1, 4000000));
        line("BeatmapSetID:%d", random_.between(1, 2000000));
    }
    end_line();
}

void beatmap_writer::write_difficulty() {
    line("[Difficulty]");
    line("HPDrainRate:%s", real(random_.between(20, 90) / 10.0).c_str());
    // Mania maps store the key count in CircleSize as a whole number.
    line("CircleSize:%s", shape_.mode == 3 ? std::to_string(shape_.mania_keys).c_str()
                                           : real(random_.between(25, 60) / 10.0).c_str());
    line("OverallDifficulty:%s", real(random_.between(30, 95) / 10.0).c_str());
    // ApproachRate is written only from version 7 on.
    if (shape_.format_version >= 7) line("ApproachRate:%s", real(random_.between(40, 100) / 10.0).c_str());
    line("SliderMultiplier:%s", real(random_.between(10, 26) / 10.0).c_str());
    line("SliderTickRate:%d", random_.between(1, 2));
    end_line();
}

void beatmap_writer::write_events() {
    line("[Events]");
    line("//Background and Video events");
    // The video starts at 0 or up to 500 ms before the audio.
    if (shape_.video) line("Video,%d,\"video.mp4\"", random_.between(-500, 0));
    line("0,0,\"%s.jpg\",0,0", pick(random_, words));
    line("//Break Periods");
    // Zero to three breaks. Each starts 20 to 60 s after the previous break's start and lasts 5 to
    // 15 s, so breaks never overlap.
    const int breaks = random_.between(0, 3);
    long start = first_time_;
    for (int i = 0; i < breaks; ++i) {
        start += random_.between(20000, 60000);
        line("2,%ld,%ld", start, start + random_.between(5000, 15000));
    }
    line("//Storyboard Layer 0 (Background)");
    line("//Storyboard Layer 1 (Fail)");
    line("//Storyboard Layer 2 (Pass)");
    line("//Storyboard Layer 3 (Foreground)");
    // Sprites go after the layer comments and before the sound sample comment, so every storyboard
    // line stays inside [Events].
    for (int i = 0; i < shape_.storyboard_sprites; ++i) write_storyboard_sprite();
    line("//Storyboard Sound Samples");
    end_line();
}

void beatmap_writer::write_storyboard_sprite() {
    line("Sprite,%s,%s,\"sb/%s.png\",%d,%d", pick(random_, storyboard_layers), pick(random_, storyboard_origins),
         pick(random_, words), random_.between(0, 640), random_.between(0, 480));
    // Most sprites indent their commands with a space and the rest with an underscore. Nested
    // commands use two of the same character.
    const char* indent = random_.percent(80) ? " " : "_";
    const char* nested = indent[0] == ' ' ? "  " : "__";
    const int commands = random_.between(2, 10);
    // Commands run back to back, starting up to 200 s after the first time.
    long time = first_time_ + random_.between(0, 200000);
    for (int i = 0; i < commands; ++i) {
        const long end = time + random_.between(100, 4000);
        // One command slot in ten becomes a loop of 2 to 16 repetitions.
        if (random_.percent(10)) {
            // A loop: its commands are indented once more.
            line("%sL,%ld,%d", indent, time, random_.between(2, 16));
            const int looped = random_.between(1, 3);
            // Looped commands start at 0 and end 100 to 2000 ms later, with times relative to the
            // loop's start.
            for (int k = 0; k < looped; ++k) write_storyboard_command(nested, 0, random_.between(100, 2000));
        } else {
            write_storyboard_command(indent, time, end);
        }
        // The next command starts at the end drawn for this slot, also after a loop.
        time = end;
    }
}

void beatmap_writer::write_storyboard_command(const char* indent, long time, long end) {
    // Draws one of four commands: fade from 0 to 1, move between two random points, scale between
    // two factors of 0.1 to 2.0, or rotate to an angle of -3.14 to 3.14. Every command uses easing
    // 0.
    switch (random_.below(4)) {
        case 0: line("%sF,0,%ld,%ld,0,1", indent, time, end); break;
        case 1:
            line("%sM,0,%ld,%ld,%d,%d,%d,%d", indent, time, end, random_.between(0, 640), random_.between(0, 480),
                 random_.between(0, 640), random_.between(0, 480));
            break;
        case 2:
            line("%sS,0,%ld,%ld,%s,%s", indent, time, end, real(random_.between(1, 20) / 10.0).c_str(),
                 real(random_.between(1, 20) / 10.0).c_str());
            break;
        default: line("%sR,0,%ld,%ld,0,%s", indent, time, end, real(random_.between(-314, 314) / 100.0).c_str());
    }
}

// Uninherited points at tempo changes, inherited points for velocity changes;
// beat lengths are the quotients editors write out in full, to 15 or to 17
// significant digits.
void beatmap_writer::write_timing_points() {
    line("[TimingPoints]");
    // Roughly one point per 8 to 40 objects, plus 1 to 4. With 600 objects and a divisor of 20,
    // that gives 31 to 34 points.
    const int points = random_.between(1, 4) + shape_.hit_objects / random_.between(8, 40);
    const int meter = random_.percent(85) ? 4 : 3;
    const int sample_set = random_.between(1, 3);
    long time = first_time_;
    for (int i = 0; i < points; ++i) {
        // The first point is always uninherited, so the map has a tempo. Later points are
        // uninherited with an 8% chance.
        const bool uninherited = i == 0 || random_.percent(8);
        const int volume = random_.between(4, 10) * 10;
        std::string beat;
        if (uninherited) {
            // A later tempo change updates beat_length_. That value spaces the following points,
            // and the last one spaces the hit objects.
            if (i != 0) beat_length_ = 60000.0 / random_.between(80, 240);
            beat = either_real(beat_length_);
        } else {
            // An inherited point writes -100 divided by a velocity of 0.30 to 2.00. A velocity of
            // 1.50 gives -66.6666666666667 or -66.66666666666667.
            beat = either_real(-100.0 / (random_.between(30, 200) / 100.0));
        }
        // Before version 6, a point has six fields, with sample index 0 and no uninherited or
        // effects field.
        if (shape_.format_version < 6) {
            line("%ld,%s,%d,%d,%d,%d", time, beat.c_str(), meter, sample_set, 0, volume);
        } else {
            // Eight fields: sample index 0 or 1, the uninherited flag, and effects 1 in one point
            // of twenty.
            line("%ld,%s,%d,%d,%d,%d,%d,%d", time, beat.c_str(), meter, sample_set, random_.percent(90) ? 0 : 1, volume,
                 uninherited ? 1 : 0, random_.percent(95) ? 0 : 1);
        }
        // Points lie 4 to 32 beats of the current tempo apart, truncated to whole milliseconds.
        time += static_cast<long>(beat_length_ * random_.between(4, 32));
    }
    // The last point's line is already ended, so these two line ends leave two empty lines before
    // [Colours].
    end_line();
    end_line();
}

void beatmap_writer::write_colours() {
    line("[Colours]");
    // Two to eight combo colours, numbered from 1.
    const int combos = random_.between(2, 8);
    for (int i = 1; i <= combos; ++i)
        line("Combo%d : %d,%d,%d", i, random_.between(0, 255), random_.between(0, 255), random_.between(0, 255));
    if (random_.percent(30))
        line("SliderBorder : %d,%d,%d", random_.between(0, 255), random_.between(0, 255), random_.between(0, 255));
    end_line();
}

int beatmap_writer::pick_hit_sound() {
    // Each value is a non-empty combination of the bits 2, 4 and 8.
    constexpr int sounds[] = {2, 4, 8, 6, 10, 12, 14};
    return random_.percent(70) ? 0 : pick(random_, sounds);
}

// A new combo now and then, sometimes with a colour skip in bits 4 to 6.
int beatmap_writer::new_combo_type(int kind_bit) {
    if (!random_.percent(15)) return kind_bit;
    // With a 15% chance the object starts a new combo (bit 4). One in ten of those also skips 1 to
    // 7 colours: a slider with skip 3 gets 2 | 4 | 48 = 54.
    return kind_bit | 4 | (random_.percent(10) ? static_cast<int>(random_.between(1, 7)) << 4 : 0);
}

void beatmap_writer::write_hit_objects() {
    line("[HitObjects]");
    // Objects sit on a half-beat or quarter-beat grid of the last tempo written by the timing
    // points.
    const double step = beat_length_ / (random_.percent(50) ? 2 : 4);
    // Time is kept as a double and rounded per object, so fractional steps such as 85.714... ms do
    // not drift.
    double time = static_cast<double>(first_time_);
    int x = random_.between(0, 512), y = random_.between(0, 384);
    for (int i = 0; i < shape_.hit_objects; ++i) {
        // Times are positive, so adding 0.5 and truncating rounds to the nearest millisecond.
        const long at = static_cast<long>(time + 0.5);
        if (shape_.mode == 3) {
            write_mania_note(at, i == 0);
            // One time in four the time stays the same, so the next note joins a chord at the same
            // time.
            if (!random_.percent(25)) time += step * random_.between(1, 2);
            continue;
        }
        // The cursor walks across the 512 by 384 playfield, bouncing off its edges.
        x = wander(x, random_.between(-160, 160), 0, 512);
        y = wander(y, random_.between(-120, 120), 0, 384);
        const uint32_t kind = random_.below(1000);
        // About 0.8% of objects are spinners, never the first one: a spinner draw for the first
        // object falls through to the slider branch.
        if (kind < 8 && i > 0) {
            write_spinner(at, new_combo_type(8));
            time += step * random_.between(8, 32);
        } else if (kind < 420) {
            // The first object of a standard map always starts a combo. Type 6 is a slider with
            // bit 4, and 5 is a circle with bit 4.
            write_slider(x, y, at, i == 0 ? 6 : new_combo_type(2), pick_hit_sound());
            time += step * random_.between(2, 6);
        } else {
            write_circle(x, y, at, i == 0 ? 5 : new_combo_type(1), pick_hit_sound());
            time += step * random_.between(1, 2);
        }
    }
}

// Files of version 12 and later carry a hit sample on every circle.
void beatmap_writer::write_circle(int x, int y, long time, int type, int hit_sound) {
    if (!writes_hit_samples()) {
        line("%d,%d,%ld,%d,%d", x, y, time, type, hit_sound);
    } else {
        line("%d,%d,%ld,%d,%d,%s", x, y, time, type, hit_sound, hit_sample().c_str());
    }
}

// Curve types in realistic proportions: mostly Bezier, half of them with 5
// to 15 points, straight lines, three-point arcs and the odd Catmull curve.
// Lengths are whole, of one decimal, or the full quotients of a velocity
// (up to 17 significant digits); files of version 12 and later write the
// whole tail: edge sounds, edge sets and hit sample.
void beatmap_writer::write_slider(int x, int y, long time, int type, int hit_sound) {
    const uint32_t curve = random_.below(100);
    char letter = 'B';
    // The point count is drawn before the curve type, so the draw sequence is the same whatever
    // type follows. L and P then overwrite the count, and C draws its own.
    int points = random_.percent(55) ? random_.between(5, 15) : random_.between(1, 4);
    // Curve values 0 to 19 give L (20%), 20 to 41 give P (22%), 42 to 45 give C (4%) and the rest
    // give B (54%).
    if (curve < 20) {
        letter = 'L', points = 1;
    } else if (curve < 42) {
        letter = 'P', points = 2;
    } else if (curve < 46) {
        letter = 'C', points = random_.between(2, 6);
    }
    std::string text = std::to_string(x) + ',' + std::to_string(y) + ',' + std::to_string(time) + ',' +
                       std::to_string(type) + ',' + std::to_string(hit_sound) + ',' + letter;
    int px = x, py = y;
    for (int i = 0; i < points; ++i) {
        // A Bezier curve repeats a point where its path has a corner; now
        // and then a control point lies a little off the playfield.
        if (letter != 'B' || i == 0 || !random_.percent(15)) {
            // 2% of the points may stray up to 24 px beyond the playfield.
            const int margin = random_.percent(2) ? 24 : 0;
            px = wander(px, random_.between(-90, 90), -margin, 512 + margin);
            py = wander(py, random_.between(-70, 70), -margin, 384 + margin);
        }
        text += '|' + std::to_string(px) + ':' + std::to_string(py);
    }
    // Most sliders slide once; 15% slide 2 to 4 times.
    const int slides = random_.percent(85) ? 1 : random_.between(2, 4);
    text += ',' + std::to_string(slides) + ',';
    const uint32_t length_form = random_.below(100);
    // 35% whole lengths of 20 to 400, 25% tenths from 20.0 to 400.0, and 40% a whole length scaled
    // by just under one. For example, 100 × (1 - 5000 / 1e10) gives 99.99995.
    if (length_form < 35) {
        text += std::to_string(random_.between(20, 400));
    } else if (length_form < 60) {
        text += real(random_.between(200, 4000) / 10.0);
    } else {
        text += either_real(random_.between(20, 400) * (1.0 - random_.between(1, 999999) / 1.0e10));
    }
    if (writes_hit_samples()) {
        std::string sounds, sets;
        // There is one edge sound and one edge set per edge, slides + 1 in all. Two slides give
        // three entries, such as 0|2|0.
        for (int i = 0; i <= slides; ++i) {
            if (i != 0) sounds += '|', sets += '|';
            sounds += std::to_string(random_.percent(75) ? 0 : 2 * static_cast<int>(random_.between(1, 4)));
            sets += random_.percent(85) ? "0:0" : std::to_string(random_.between(0, 3)) + ":0";
        }
        // The slider's own hit sample is the default nine times in ten.
        text += ',' + sounds + ',' + sets + ',' + (random_.percent(90) ? "0:0:0:0:" : hit_sample());
    }
    raw(text);
    end_line();
}

void beatmap_writer::write_spinner(long time, int type) {
    // Spinners sit at the playfield centre and last 4 to 16 beats, truncated to milliseconds.
    const long end = time + static_cast<long>(beat_length_ * random_.between(4, 16));
    if (writes_hit_samples()) {
        line("256,192,%ld,%d,%d,%ld,0:0:0:0:", time, type, pick_hit_sound(), end);
    } else {
        line("256,192,%ld,%d,%d,%ld", time, type, pick_hit_sound(), end);
    }
}

// Notes sit in the middle of their column; hold notes carry their end time in
// front of the hit sample.
void beatmap_writer::write_mania_note(long time, bool first) {
    // Notes of one chord go to different columns.
    const int column = time == last_note_time_
                           ? (last_column_ + 1 + random_.between(0, shape_.mania_keys - 2)) % shape_.mania_keys
                           : random_.between(0, shape_.mania_keys - 1);
    // A note at the same time as the previous one moves 1 to keys - 1 columns on, modulo keys, so
    // it never lands in the previous note's column. With 4 keys and last column 1, it goes to
    // column 2, 3 or 0.
    last_column_ = column;
    last_note_time_ = time;
    // The centre of the column in a 512-wide field. With 4 keys, column 1 gives 3 × 256 / 4 = 192.
    const int x = (column * 2 + 1) * 256 / shape_.mania_keys;
    // Only 15% of mania notes carry a hit sound.
    const int hit_sound = random_.percent(85) ? 0 : pick_hit_sound();
    // 30% are hold notes of 1 to 16 quarter beats, type 128, or 132 with the new combo bit on the
    // first note. Plain notes are type 1 or 5. Mania notes write a hit sample in every version.
    if (random_.percent(30)) {
        const long end = time + static_cast<long>(beat_length_ / 4 * random_.between(1, 16));
        line("%d,192,%ld,%d,%d,%ld:%s", x, time, first ? 132 : 128, hit_sound, end, hit_sample().c_str());
    } else {
        line("%d,192,%ld,%d,%d,%s", x, time, first ? 5 : 1, hit_sound, hit_sample().c_str());
    }
}

}  // namespace

beatmap_shape pick_shape(random_source& random) {
    beatmap_shape shape;
    const uint32_t version = random.below(100);
    // below(100) splits into 76% version 14, 8% version 12, 6% version 11, 5% version 7 and 5%
    // version 5.
    shape.format_version = version < 76 ? 14 : version < 84 ? 12 : version < 90 ? 11 : version < 95 ? 7 : 5;
    shape.mode = random.percent(15) ? 3 : 0;
    // Drawn for every shape, so the draw sequence does not depend on the mode; only mania maps use
    // the value.
    shape.mania_keys = random.between(4, 7);
    shape.crlf = !random.percent(20);
    // 20% short maps of 60 to 300 objects; the rest have 300 to 1800.
    shape.hit_objects = random.percent(20) ? random.between(60, 300) : random.between(300, 1800);
    // A storyboard in the map itself runs to thousands of command lines.
    shape.storyboard_sprites = random.percent(15) ? random.between(100, 700) : 0;
    shape.video = random.percent(10);
    return shape;
}

// The temporary writer holds a reference to shape, which stays valid while write runs.
std::string write_beatmap(const beatmap_shape& shape, uint64_t seed) { return beatmap_writer(shape, seed).write(); }

std::vector<corpus_file> generate_corpus(uint64_t seed, size_t target_bytes) {
    // One source draws every shape and every map seed, so the corpus seed fixes all the bytes.
    random_source random(seed);
    std::vector<corpus_file> corpus;
    size_t total = 0;
    // The loop stops at the first map that brings the total to target_bytes or beyond, so the
    // corpus can exceed the target by up to one map. A target of 0 gives no maps.
    while (total < target_bytes) {
        const beatmap_shape shape = pick_shape(random);
        char name[64];
        // Names look like map_007_v14_mania_crlf.osu. The index pads to three digits and widens
        // past 999.
        std::snprintf(name, sizeof name, "map_%03zu_v%d%s_%s.osu", corpus.size(), shape.format_version,
                      shape.mode == 3 ? "_mania" : "", shape.crlf ? "crlf" : "lf");
        // Each map gets its own seed from next(), so however many draws one map makes, the maps
        // after it are unchanged.
        corpus.push_back({name, write_beatmap(shape, random.next())});
        total += corpus.back().text.size();
    }
    return corpus;
}

}  // namespace zarn_corpus
