// Searches in what a run wrote, for the fuzz targets' checks: the
// library's searches call memcmp, which the fuzzer's hooks weigh on every
// call as if it were the code under test comparing the input.
#pragma once

#include <string.h>

#include <algorithm>
#include <cstring>
#include <string_view>

// The first place of `word` in `text` at or after `from`, or npos. The
// search runs on the word's first capital letter where it has one: the
// reports are full of line ends and rules, and a search for "\r" or "="
// would stop at every line.
inline std::size_t FindText(std::string_view text, std::string_view word, std::size_t from = 0) {
    if (word.empty() || word.size() > text.size()) return std::string_view::npos;
    std::size_t anchor = 0;
    while (anchor < word.size() && !(word[anchor] >= 'A' && word[anchor] <= 'Z')) ++anchor;
    if (anchor == word.size()) anchor = 0;
    const std::size_t last = text.size() - word.size();
    for (std::size_t at = from; at <= last; ++at) {
        const void* found = std::memchr(text.data() + at + anchor, word[anchor], last - at + 1);
        if (found == nullptr) return std::string_view::npos;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) - anchor;
        std::size_t i = 0;
        while (i < word.size() && text[at + i] == word[i]) ++i;
        if (i == word.size()) return at;
    }
    return std::string_view::npos;
}

// The last place of `word` that starts before `before`, or npos: searched
// backwards from there, so that a check over every block of a report
// stays linear in its size.
inline std::size_t FindTextBefore(std::string_view text, std::string_view word, std::size_t before) {
    if (word.empty() || word.size() > text.size() || before == 0) return std::string_view::npos;
    std::size_t anchor = 0;
    while (anchor < word.size() && !(word[anchor] >= 'A' && word[anchor] <= 'Z')) ++anchor;
    if (anchor == word.size()) anchor = 0;
    // Starts from `last` down to 0; `end` is one past the last start still to try.
    std::size_t end = std::min(before - 1, text.size() - word.size()) + 1;
    while (end > 0) {
        const void* found = memrchr(text.data() + anchor, word[anchor], end);
        if (found == nullptr) return std::string_view::npos;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) - anchor;
        std::size_t i = 0;
        while (i < word.size() && text[at + i] == word[i]) ++i;
        if (i == word.size()) return at;
        end = at;
    }
    return std::string_view::npos;
}

inline bool TextStartsWith(std::string_view text, std::string_view word) { return FindText(text.substr(0, word.size()), word) == 0; }

inline bool TextEndsWith(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && FindText(text.substr(text.size() - word.size()), word) == 0;
}

// How many times `word` stands in `text`.
inline std::size_t CountText(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    for (std::size_t at = FindText(text, word); at != std::string_view::npos; at = FindText(text, word, at + 1)) ++count;
    return count;
}
