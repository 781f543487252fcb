// Input bytes made valid UTF-8 for the outputs that must be: a byte that is
// not part of a valid UTF-8 sequence is taken as the Latin-1 character of
// the same number, as old PGN files mostly are Latin-1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `text`, or 0 (for
// ASCII too). Overlong forms, surrogates and values past U+10FFFF are not
// valid.
std::size_t Utf8SequenceLength(std::string_view text);

// For `text` starting with a byte of 128 or more: appends the valid UTF-8
// character it starts, or else that byte as the Latin-1 character of its
// number; returns the bytes taken.
inline std::size_t AppendNonAsciiChar(std::string& out, std::string_view text) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length > 0) {
        out.append(text.substr(0, length));
        return length;
    }
    const auto byte = static_cast<unsigned char>(text[0]);
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
    return 1;
}

// The whole text with every byte outside valid UTF-8 read as Latin-1.
std::string Utf8Text(std::string_view text);
