// The same document written differently: a byte order mark in front when it
// had none, every line end (CR, LF or CR LF) replaced by one chosen
// terminator, and a terminator after the last line when it had none. Lines,
// values and records stay the same; only the positions of the bytes move,
// and with them where each line meets a block and the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn_fuzz {

inline bool starts_with_byte_order_mark(const uint8_t* text, size_t length) {
    return length >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF;
}

inline std::string rewritten_text(const uint8_t* text, size_t length, std::string_view terminator) {
    std::string out;
    out.reserve(length * 2 + 4);
    if (!starts_with_byte_order_mark(text, length)) out += "\xEF\xBB\xBF";
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = text[i];
        if (byte == '\r' || byte == '\n') {
            out += terminator;
            if (byte == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (length != 0 && text[length - 1] != '\r' && text[length - 1] != '\n') out += terminator;
    return out;
}

// One of the three terminators, chosen by the input so that every one is used.
inline std::string_view terminator_for(size_t input_size) {
    static constexpr std::string_view terminators[3] = {"\n", "\r\n", "\r"};
    return terminators[input_size % 3];
}

}  // namespace zarn_fuzz
