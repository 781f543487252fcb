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

inline void AppendToText(Text& text, std::string_view more) {
    std::size_t room = TEXT_MAX - text.Length;
    std::size_t count = more.size() < room ? more.size() : room;
    if (count <= 16)
        CopyShort(text.Chars + text.Length, more.data(), count);
    else if (count <= 32)
        CopyEnds<SixteenBytes>(text.Chars + text.Length, more.data(), count);
    else
        std::memcpy(text.Chars + text.Length, more.data(), count);
    text.Length = static_cast<std::uint16_t>(text.Length + count);
}

inline void AppendCharToText(Text& text, char c) {
    if (text.Length < TEXT_MAX) text.Chars[text.Length++] = c;
}

inline void StoreText(Text& text, std::string_view value) {
    text.Length = 0;
    AppendToText(text, value);
}

inline bool TextContains(const Text& text, std::string_view word) {
    return TextView(text).find(word) != std::string_view::npos;
}
