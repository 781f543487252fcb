// Bounded byte texts: the names, comments and reason texts of a game.
// A text never holds more than TEXT_MAX bytes; storing or appending more
// keeps the first bytes and drops the rest, as every stored text must.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/short_copy.h"

inline constexpr int TEXT_MAX = 255;

struct Text {
    std::uint16_t Length;
    char Chars[TEXT_MAX];
};

inline std::string_view TextView(const Text& text) {
    return std::string_view(text.Chars, text.Length);
}

inline void ClearText(Text& text) { text.Length = 0; }

// Copies `count` bytes (at most TEXT_MAX) into a text's room at `to`.
inline void CopyIntoText(char* to, const char* from, std::size_t count) {
    if (count <= 16)
        CopyShort(to, from, count);
    else if (count <= 32)
        CopyEnds<SixteenBytes>(to, from, count);
    else
        std::memcpy(to, from, count);
}

inline void AppendToText(Text& text, std::string_view more) {
    const std::size_t length = text.Length;
    const std::size_t room = TEXT_MAX - length;
    const std::size_t count = more.size() < room ? more.size() : room;
    CopyIntoText(text.Chars + length, more.data(), count);
    text.Length = static_cast<std::uint16_t>(length + count);
}

inline void AppendCharToText(Text& text, char c) {
    if (text.Length < TEXT_MAX) text.Chars[text.Length++] = c;
}

inline void StoreText(Text& text, std::string_view value) {
    const std::size_t count = value.size() < TEXT_MAX ? value.size() : TEXT_MAX;
    CopyIntoText(text.Chars, value.data(), count);
    text.Length = static_cast<std::uint16_t>(count);
}

inline bool TextContains(const Text& text, std::string_view word) {
    return TextView(text).find(word) != std::string_view::npos;
}
