// Seeded generator of [HitObjects], [TimingPoints] and [Events] text for differential
// tests. Most lines have the shapes the block decoders take (every field
// length within their bounds and just past them); the rest are near misses:
// blanks, signs, decimals, letters, boundary values, one byte changed,
// inserted or removed, and lines cut short. Documents mix sections, format
// versions and CR, LF and CR LF line ends, and may end without a line end.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zarn_test {

class list_line_generator {
public:
    explicit list_line_generator(uint64_t seed) : random_(seed) {}

    int pick(int count) { return static_cast<int>(random_() % static_cast<uint64_t>(count)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T, size_t N>
    const T& one_of(const T (&choices)[N]) {
        return choices[pick(static_cast<int>(N))];
    }

    // ------------------------------------------------------------ numbers
    std::string digits(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>('0' + pick(10));
        return text;
    }

    // Digits without a leading zero, most of the time.
    std::string number_of(int count) {
        std::string text = digits(count);
        if (count > 1 && text[0] == '0' && !chance(20)) text[0] = static_cast<char>('1' + pick(9));
        return text;
    }

    // Text that a field reader must not take as a plain number, or must take
    // in a way that only the general rules decide.
    std::string odd_number() {
        static const char* const odd[] = {
            "",      " ",     "-5",     "+5",    "-0",   "1.5",  "1.",    ".5",   "1e2",  "1E2",    " 7",
            "7 ",    "\t7",   "7\t",    "a",     "5a",   "x5",   "--1",   "+-1",  "0x10", "1,5",    "nan",
            "inf",   "1.0",   "99999",  "-1.5",  "1 2",  "\v3",  "3\f",   "0.0",  "+0",   "1e",     "12e-1",
            "1234",  "12345", "131072", "131073", "4294967296", "18446744073709551616", "9.999", "00000",
        };
        return one_of(odd);
    }

    // x or y: 1 to 3 digits mostly, sometimes 4 to 6, sometimes odd.
    std::string coordinate() {
        const int roll = pick(100);
        if (roll < 82) return number_of(1 + pick(3));
        if (roll < 90) return number_of(4 + pick(3));
        return odd_number();
    }

    // 1 to 10 digits and the bounds of the time's range.
    std::string time() {
        static const char* const bounds[] = {"2147483647", "2147483648", "0000001000", "9999999999", "0000000000",
                                             "02147483647", "4294967295", "21474836470", "1000000000", "999999999"};
        const int roll = pick(100);
        if (roll < 80) return number_of(1 + pick(chance(70) ? 6 : 10));
        if (roll < 90) return one_of(bounds);
        return odd_number();
    }

    std::string type() {
        static const char* const types[] = {"1", "2", "5", "6", "8", "12", "128", "0", "4", "16", "3", "10",
                                            "53", "49", "21", "22", "132", "999", "100", "37", "70", "1000"};
        return chance(92) ? one_of(types) : odd_number();
    }

    std::string hit_sound() {
        const int roll = pick(100);
        if (roll < 70) return std::to_string(pick(10));
        if (roll < 85) return std::to_string(10 + pick(90));
        if (roll < 92) return number_of(3);
        return odd_number();
    }

    // ------------------------------------------------------------ hit objects
    std::string hit_sample() {
        static const char* const samples[] = {
            "0:0:0:0:", "1:2:0:0:", "1:2:0:0:x", "1:2:3:4:sound.wav", "1:2", "1", "x", "0:0:0:0", "0:0:0:0:0",
            "10:0:0:0:", "0:0:0:0:0:", "", "1:2:3", "0:0:", " 1:2:0:0:", "1 :2:0:0:", "-1:2:0:0:", "a:b:c:d:",
            "9:9:9:9:", "1:2:0:0:,junk"};
        return one_of(samples);
    }

    std::string circle_tail() {
        switch (pick(6)) {
            case 0:
            case 1:
                return "";
            case 2:
                return ",0:0:0:0:";
            case 3: {
                const std::string first = std::to_string(pick(4));
                return "," + first + ":" + std::to_string(pick(4)) + ":0:0:";
            }
            default:
                return "," + hit_sample();
        }
    }

    std::string spinner_tail() {
        static const char* const ends[] = {"", ",", ",x", ",3000,", ",3000,1:2", ",3000,junk", ",-5", ", 3000"};
        if (chance(25)) return one_of(ends);
        std::string tail = "," + number_of(1 + pick(7));
        if (chance(50)) tail += "," + hit_sample();
        return tail;
    }

    std::string hold_tail() {
        static const char* const ends[] = {"", ",", ",1500,whatever", ",1500:x", ",x", ",1500", ",1500:"};
        if (chance(30)) return one_of(ends);
        const std::string end_time = number_of(1 + pick(6));
        return "," + end_time + ":" + hit_sample();
    }

    std::string point_coordinate() {
        const int roll = pick(100);
        if (roll < 85) return number_of(1 + pick(4));
        if (roll < 90) return number_of(5);
        return odd_number();
    }

    std::string point() {
        const std::string x = point_coordinate();
        return x + ":" + point_coordinate();
    }

    std::string curve_start() {
        static const char* const odd_starts[] = {"X", "b", " B", "B0", "B12", "B3", "B 3", "B-1", ""};
        static const char* const letters[] = {"B", "C", "L", "P"};
        return chance(90) ? std::string(one_of(letters)) : std::string(one_of(odd_starts));
    }

    std::string point_list(bool segment_letters_likely) {
        static const char* const segments[] = {"L", "B", "B2", "C", "P", "B0", "b", "X", "B 2"};
        std::string list;
        const int points = chance(10) ? 0 : 1 + pick(chance(20) ? 9 : 4);
        for (int i = 0; i < points; ++i) {
            if (chance(segment_letters_likely ? 12 : 3)) list += "|" + std::string(one_of(segments));
            list += "|" + point();
        }
        if (chance(3)) list += "|";
        return list;
    }

    std::string slides() {
        static const char* const odd[] = {"0", "-3", "9000", "9001", " 2 ", "2 ", "1.5", "12345678", "1234567",
                                          "", "x", "10000000", "00000001", "+1"};
        if (chance(85)) return std::to_string(1 + pick(chance(80) ? 2 : 30));
        return one_of(odd);
    }

    std::string length() {
        static const char* const odd[] = {"131072", "131073", "1e2", "-20", "100.", ".5", "0", "100 ",
                                          "123456789", "12345678", "70.0000000000001", "1.23456789012345",
                                          "12345678.12345678901", "0.1", "99999999.9999", "1E2", "100.5e",
                                          "140.000000000000000001", "9007199254740993", "90071992.54740993"};
        const int roll = pick(100);
        if (roll < 50) return number_of(2 + pick(2));
        if (roll < 80) {
            const std::string whole = number_of(1 + pick(4));
            return whole + "." + digits(1 + pick(chance(70) ? 3 : 14));
        }
        return one_of(odd);
    }

    std::string edge_sounds() {
        static const char* const sounds[] = {"2|0|2", "0|0", "", "junk", "2", "0|2|0|2"};
        return one_of(sounds);
    }

    std::string edge_sets() {
        static const char* const sets[] = {"0:0|0:0", "1:2|3:4", "0:0|1:0|0:0", "", "0:0|junk", "0:0|0:0|junk",
                                           "0:0", "1:2|3:4|5:6|7:8", "0:0|0:", "0:0|0:0|", "10:0|0:0", "0:0 |0:0"};
        return one_of(sets);
    }

    std::string slider_tail(bool segment_letters_likely) {
        std::string tail = "," + curve_start();
        tail += point_list(segment_letters_likely);
        if (chance(3)) return tail;  // no slides
        tail += "," + slides();
        if (chance(15)) return tail;
        tail += "," + length();
        if (chance(25)) return tail;
        tail += "," + edge_sounds();
        if (chance(10)) return tail;
        tail += "," + edge_sets();
        if (chance(10)) return tail;
        tail += "," + (chance(60) ? std::string("0:0") : hit_sample());
        if (chance(5)) tail += ",after";
        return tail;
    }

    // What follows the hit sound, mostly as the type's kind wants it.
    std::string tail_for(const std::string& type, bool segment_letters_likely) {
        int kind = pick(5);  // any tail, sometimes
        if (chance(85)) {
            const long value = std::strtol(type.c_str(), nullptr, 10);
            kind = (value & 1) ? 0 : (value & 2) ? 1 : (value & 8) ? 2 : (value & 128) ? 3 : 4;
        }
        switch (kind) {
            case 0:
                return circle_tail();
            case 1:
                return slider_tail(segment_letters_likely);
            case 2:
                return spinner_tail();
            case 3:
                return hold_tail();
            default:
                return chance(50) ? "" : "," + hit_sample();
        }
    }

    // One byte changed, inserted or removed, or the line cut short.
    std::string near_miss(std::string line) {
        static const char bytes[] = {'0', '9', ',', ':', '|', ' ', '-', '+', '.', 'a', 'e', '\t', '\0', '\x80', 'B'};
        if (line.empty()) return line;
        const size_t at = static_cast<size_t>(pick(static_cast<int>(line.size())));
        switch (pick(4)) {
            case 0:
                line[at] = one_of(bytes);
                break;
            case 1:
                line.insert(line.begin() + static_cast<long>(at), one_of(bytes));
                break;
            case 2:
                line.erase(at, 1);
                break;
            default:
                line.resize(at);
                break;
        }
        return line;
    }

    std::string hit_object_line(bool segment_letters_likely) {
        // One call per statement: the order of the draws is the same on
        // every compiler, so a seed gives the same text everywhere.
        std::string line = coordinate();
        line += "," + coordinate();
        line += "," + time();
        const std::string kind_type = type();
        line += "," + kind_type;
        line += "," + hit_sound();
        line += tail_for(kind_type, segment_letters_likely);
        if (chance(12)) line = near_miss(line);
        return line;
    }

    // Lines that are not records, or not only records.
    std::string odd_line() {
        static const char* const lines[] = {"", "   ", "\t", "// comment", "  // indented comment", "[HitObjects",
                                            " [Colours]", "[]", "[ ]x", ",,,,", "1,2", "1,2,3", "1,2,3,1",
                                            "256,192,1000,1,0 ", " 256,192,1000,1,0", "/", "\v\f"};
        return one_of(lines);
    }

    // ------------------------------------------------------------ timing points
    std::string timing_point_line() {
        static const char* const beats[] = {"500", "-100", "333.333333333333", "NaN", "nan", "-50", "1e3", "0",
                                            "361.445783132530", " 500", "500 ", "1.5.5", "", "-0", "1E308"};
        std::string line = chance(85) ? number_of(1 + pick(8)) : odd_number();
        if (chance(70)) {
            line += "," + number_of(2 + pick(3));
            line += "." + digits(pick(15));
        } else {
            line += "," + std::string(one_of(beats));
        }
        const int fields = chance(80) ? 6 : pick(7);
        for (int i = 0; i < fields; ++i) line += "," + (chance(92) ? std::to_string(pick(i == 3 ? 101 : 4)) : odd_number());
        if (chance(8)) line = near_miss(line);
        return line;
    }

    // ------------------------------------------------------------ events
    // Storyboard lines (indented by spaces or '_', the bulk of real
    // sections), the decoded kinds, and lines whose first bytes are near
    // those shapes: tabs, comments, headers, spaces alone.
    std::string event_line() {
        static const char* const lines[] = {
            " M,0,1000,2000,320,240", "_F,0,100,200,1,0", "  S,0,1,2,0.5", " L,0,4", "__M,0,1,2,3,4", "   M,0,1",
            "Sprite,Foreground,Centre,\"sb/a.png\",320,240", "Animation,Fail,TopLeft,\"x.png\",0,0,4,50",
            "0,0,\"bg.jpg\",0,0", "1,0,\"v.mp4\"", "Video,500,v.avi", "2,100,200", "Break,300,400", "2, 5 , 9 ",
            "2,x,1", " ", "  ", "\t M,0", " /M", "  /x", " \tS,0", " [Colours]", " _", "_", "//x", " //y", " \x80",
            // First fields about as long as the longest kind, with and
            // without a comma in the first six bytes.
            "Sprite", "Sprit", "Video", "Samples,0,0", "Break ,1,2", "Videos,1", "[Sprite,1", "/Sprite,1", "\xC3\xA9t\xC3\xA9,1"};
        std::string line = one_of(lines);
        if (chance(15)) line = near_miss(line);
        return line;
    }

    // ------------------------------------------------------------ documents
    std::string line_end() {
        static const char* const ends[] = {"\n", "\r\n", "\r"};
        return one_of(ends);
    }

    int format_version() {
        static const int versions[] = {14, 14, 14, 128, 128, 127, 4, 3, 5};
        return one_of(versions);
    }

    // A header line, then one to four list sections, each of up to `lines`
    // lines; every line end is chosen anew, and the text may end without one.
    std::string document(int version, int lines) {
        std::string text = chance(5) ? "\xEF\xBB\xBF" : "";
        text += "osu file format v" + std::to_string(version);
        text += line_end();
        const bool letters = version > 127;
        const int sections = 1 + pick(4);
        for (int s = 0; s < sections; ++s) {
            const int kind = pick(12);
            if (kind < 7) {
                text += "[HitObjects]";
                text += line_end();
                const int count = pick(lines + 1);
                for (int i = 0; i < count; ++i) {
                    text += chance(5) ? odd_line() : hit_object_line(letters);
                    text += line_end();
                }
            } else if (kind < 9) {
                text += "[TimingPoints]";
                text += line_end();
                const int count = pick(lines / 2 + 1);
                for (int i = 0; i < count; ++i) {
                    text += chance(5) ? odd_line() : timing_point_line();
                    text += line_end();
                }
            } else if (kind >= 10) {
                text += "[Events]";
                text += line_end();
                const int count = pick(lines + 1);
                for (int i = 0; i < count; ++i) {
                    text += event_line();
                    text += line_end();
                }
            } else {
                text += "[Colours]";
                text += line_end();
                text += "Combo1 : 255,0,0";
                text += line_end();
            }
        }
        // The last line may run to the text end.
        if (chance(50)) {
            text += hit_object_line(letters);
        } else if (chance(50)) {
            text.resize(text.size() - (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0 ? 2 : 1));
        }
        return text;
    }

private:
    std::mt19937_64 random_;
};

}  // namespace zarn_test
