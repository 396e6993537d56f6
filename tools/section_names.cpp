#include "section_names.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "zarn.h"

namespace zarn_tool {

namespace {

struct named_bits {
    std::string_view name;
    uint32_t bits;
};

constexpr named_bits names[] = {
    {"general", ZARN_PARSE_GENERAL},
    {"editor", ZARN_PARSE_EDITOR},
    {"metadata", ZARN_PARSE_METADATA},
    {"difficulty", ZARN_PARSE_DIFFICULTY},
    {"events", ZARN_PARSE_EVENTS},
    {"timingpoints", ZARN_PARSE_TIMING_POINTS},
    {"colours", ZARN_PARSE_COLOURS},
    {"colors", ZARN_PARSE_COLOURS},
    {"hitobjects", ZARN_PARSE_HIT_OBJECTS},
    {"all", ZARN_PARSE_ALL_SECTIONS},
    {"pastunrecognised", ZARN_PARSE_PAST_UNRECOGNISED},
    {"pastunrecognized", ZARN_PARSE_PAST_UNRECOGNISED},
};

// "Timing-Points" and "timing_points" both become "timingpoints".
std::string normalised(std::string_view item) {
    std::string name;
    for (char c : item) {
        if (c == '-' || c == '_' || c == ' ') continue;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// A number in decimal, or in hexadecimal after "0x".
bool parse_number(std::string_view item, uint32_t& bits) {
    int base = 10;
    if (item.size() > 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X')) {
        item.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), bits, base);
    return error == std::errc() && end == item.data() + item.size();
}

constexpr uint32_t defined_bits = ZARN_PARSE_ALL_SECTIONS | ZARN_PARSE_PAST_UNRECOGNISED;

bool parse_item(std::string_view item, uint32_t& bits, std::string& error) {
    if (!item.empty() && std::isdigit(static_cast<unsigned char>(item[0]))) {
        if (!parse_number(item, bits)) {
            error = "'" + std::string(item) + "' is not a number of 32 bits";
            return false;
        }
        if ((bits & ~defined_bits) != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "'%.*s' sets bits 0x%x outside the defined ones (0x%x)",
                          static_cast<int>(item.size()), item.data(), bits & ~defined_bits, defined_bits);
            error = text;
            return false;
        }
        return true;
    }
    const std::string name = normalised(item);
    for (const named_bits& entry : names) {
        if (entry.name == name) {
            bits = entry.bits;
            return true;
        }
    }
    error = "unknown section '" + std::string(item) + "'";
    return false;
}

}  // namespace

bool parse_section_list(std::string_view list, uint32_t& flags, std::string& error) {
    uint32_t collected = 0;
    for (;;) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        uint32_t bits = 0;
        if (!parse_item(item, bits, error)) return false;
        collected |= bits;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    flags = collected;
    return true;
}

const char* section_list_help() {
    return "                   general, editor, metadata, difficulty, events, timing_points,\n"
           "                   colours, hit_objects (also without '_'), all,\n"
           "                   past_unrecognised, or a number of those bits (0x1fe)";
}

}  // namespace zarn_tool
