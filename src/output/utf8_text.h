// Input bytes made valid UTF-8 for the outputs that must be: a byte that is
// not part of a valid UTF-8 sequence is taken as the Latin-1 character of
// the same number, as old PGN files mostly are Latin-1.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `text`, or 0 (for
// ASCII too). Overlong forms, surrogates and values past U+10FFFF are not
// valid.
std::size_t Utf8SequenceLength(std::string_view text);

// For `text` starting with a byte of 128 or more: writes at `at` (room
// for four bytes) the valid UTF-8 character it starts, or else that byte
// as the Latin-1 character of its number, and moves `at` past it; returns
// the bytes taken.
inline std::size_t WriteNonAsciiChar(char*& at, std::string_view text) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length > 0) {
        std::memcpy(at, text.data(), length);
        at += length;
        return length;
    }
    const auto byte = static_cast<unsigned char>(text[0]);
    *at++ = static_cast<char>(0xC0 | (byte >> 6));
    *at++ = static_cast<char>(0x80 | (byte & 0x3F));
    return 1;
}

// The same appended to `out`.
inline std::size_t AppendNonAsciiChar(std::string& out, std::string_view text) {
    char character[4];
    char* end = character;
    const std::size_t taken = WriteNonAsciiChar(end, text);
    out.append(character, static_cast<std::size_t>(end - character));
    return taken;
}

// The whole text with every byte outside valid UTF-8 read as Latin-1.
std::string Utf8Text(std::string_view text);
