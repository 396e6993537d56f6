/*
 * Turns command-line text into parse option bits and back into names. parse_section_list splits
 * the list at commas and hands each item to parse_item, which reads an item starting with a digit
 * as a number and any other item as a section name. Bits are or-ed only into a local value, and
 * `flags` is written only once every item has passed. section_option_name goes the other way, from
 * a bracketed header to the name the options use for the same bits.
 */
#include "section_names.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "zarn_rules.h"

namespace zarn_tool {

namespace {

// A number in decimal, or in hexadecimal after "0x".
bool parse_number(std::string_view item, uint32_t& bits) {
    // from_chars does not accept a "0x" prefix, so it is stripped first; "0x" alone is too short
    // and is parsed as decimal, where the trailing 'x' makes it fail. For example, "0x1fe" parses
    // in base 16 to 510.
    int base = 10;
    if (item.size() > 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X')) {
        item.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), bits, base);
    // A value too large for 32 bits gives a nonzero error, and trailing characters leave `end`
    // short, so "12ab" fails.
    return error == std::errc() && end == item.data() + item.size();
}

constexpr uint32_t defined_bits = ZARN_PARSE_DEFINED_BITS;

bool parse_item(std::string_view item, uint32_t& bits, std::string& error) {
    if (!item.empty() && std::isdigit(static_cast<unsigned char>(item[0]))) {
        if (!parse_number(item, bits)) {
            error = "'" + std::string(item) + "' is not a number of 32 bits";
            return false;
        }
        // A number is taken as given only when it sets no bit outside the defined ones.
        if (zarn_rules_undefined_bits(bits) != 0) {
            char text[96];
            // snprintf cuts the message to fit the 96-byte buffer, so a very long item is
            // shortened there rather than overrunning it.
            std::snprintf(text, sizeof text, "'%.*s' sets bits 0x%x outside the defined ones (0x%x)",
                          static_cast<int>(item.size()), item.data(), bits & ~defined_bits, defined_bits);
            error = text;
            return false;
        }
        return true;
    }
    // An empty item, as from a trailing comma or an empty list, is looked up as a name too. A
    // lookup giving 0 marks the name as unknown.
    bits = zarn_rules_section_bits(item.data(), item.size());
    if (bits != 0) return true;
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
        // Or-ing makes repeated or overlapping items harmless; for example, "general,general"
        // gives the bits of "general" once.
        collected |= bits;
        // substr with npos takes the rest of the list, so the last item is read before the loop
        // ends.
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

std::string section_option_name(std::string_view header) {
    if (header.size() < 2 || header.front() != '[' || header.back() != ']') return std::string(header);
    const std::string_view name = header.substr(1, header.size() - 2);
    // Both header and option spellings are mapped to bits, and names match when their bits are
    // equal.
    const uint32_t bits = zarn_rules_section_bits(name.data(), name.size());
    // The scan runs over the spellings by index until a null one, returning the first spelling
    // with the same bits. A header of bits 0 skips the scan.
    for (uint32_t i = 0; bits != 0 && zarn_rules_section_name(i) != nullptr; ++i) {
        const char* spelling = zarn_rules_section_name(i);
        if (zarn_rules_section_bits(spelling, std::char_traits<char>::length(spelling)) == bits) return spelling;
    }
    return std::string(header);
}

}  // namespace zarn_tool
