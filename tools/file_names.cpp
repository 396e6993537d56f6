/*
 * Turns file names, which may hold any bytes, into text a report can show. sequence_length checks
 * one well-formed UTF-8 sequence, and is_utf8 walks a whole name with it. printable_name copies
 * valid sequences and writes every other byte as \xHH. put_name stores a name in a JSON record,
 * adding a hex copy of every byte when the name is not UTF-8.
 */
#include "file_names.h"

#include <cstdint>

namespace zarn_tool {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void append_hex(std::string& out, unsigned char byte) {
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 15];
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0:
// no overlong forms, no surrogates, nothing past U+10FFFF.
size_t sequence_length(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // Lead bytes E0 and F0 raise the low end (A0 and 90) to rule out overlong forms. ED lowers the
    // high end to 9F to rule out surrogates, and F4 lowers it to 8F so nothing passes U+10FFFF. C0
    // and C1 fall to the else, since they start only overlong forms.
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

bool is_utf8(std::string_view name) {
    while (!name.empty()) {
        const size_t length = sequence_length(name);
        if (length == 0) return false;
        name.remove_prefix(length);
    }
    return true;
}

std::string printable_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    while (!name.empty()) {
        const unsigned char first = static_cast<unsigned char>(name[0]);
        size_t length = sequence_length(name);
        // An invalid or control byte takes one step, so decoding resumes at the next byte: "a\nb"
        // gives a\x0ab, and a lone byte 0xff gives \xff.
        if (length == 0 || first < 0x20 || first == 0x7f) {
            out += "\\x";
            append_hex(out, first);
            length = 1;
        } else {
            out.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return out;
}

void put_name(json& record, const std::string& key, std::string_view name) {
    if (is_utf8(name)) {
        record[key] = std::string(name);
        return;
    }
    record[key] = printable_name(name);
    std::string bytes;
    // Two lowercase digits per byte, high nibble first: the bytes 0xff 0x41 give "ff41".
    for (const char c : name) append_hex(bytes, static_cast<unsigned char>(c));
    record[key + "_hex"] = bytes;
}

}  // namespace zarn_tool
