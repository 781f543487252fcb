// The scanner of movetext: the tokens, runs of blanks and dots, move
// numbers and the stops within comments, taken from the read position,
// at once where the window holds them. Used by the readers of moves and
// of comments; every function here is small and inlined into them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/result.h"
#include "pgn/char_source.h"
#include "pgn/game_reading.h"

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline void PassLineEnds(GameReading& r) {
    while (r.Source.EndOfLine) ReadLine(r.Source);
}

// Passes the line ends at the read position; how many.
inline int PassCountedLineEnds(GameReading& r) {
    int count = 0;
    for (; r.Source.EndOfLine; ++count) ReadLine(r.Source);
    return count;
}

// Inside a comment or a variation, the line ends passed since the last
// character that is not a blank: two or more, and a line that begins with
// "[", and the comment or variation was never closed before the next
// game's tags. Told from the read position alone, whatever the window.
struct BlankRun {
    int LineEnds = 0;
    void PassLineEnds(GameReading& r) { LineEnds += PassCountedLineEnds(r); }
    void Saw(char c) {
        if (c != ' ' && c != '\t') LineEnds = 0;
    }
    void SawText(std::string_view text) {
        if (LineEnds == 0) return;
        for (const char c : text) {
            if (c == ' ' || c == '\t') continue;
            LineEnds = 0;
            return;
        }
    }
    bool AtNextGame(const CharSource& source) const {
        return LineEnds >= 2 && !source.EndOfInput && CurrentChar(source) == '[';
    }
};

// The token text of the main loop: its first LINE_TEXT_MAX characters.
struct TokenText {
    int Length;
    char Chars[LINE_TEXT_MAX];
};

inline void AppendToToken(TokenText& token, char c) {
    if (token.Length < LINE_TEXT_MAX) token.Chars[token.Length++] = c;
}

inline bool TokenIs(const TokenText& token, std::string_view word) {
    return std::string_view(token.Chars, static_cast<std::size_t>(token.Length)) == word;
}

// The result a token is ("1-0", "0-1", "1/2-1/2", "*"), or RESULT_NOT_OVER.
inline ResultCode ResultOfToken(const TokenText& token) {
    if (TokenIs(token, "1-0")) return RESULT_WHITE_WINS;
    if (TokenIs(token, "0-1")) return RESULT_BLACK_WINS;
    if (TokenIs(token, "1/2-1/2")) return RESULT_DRAW;
    if (TokenIs(token, "*")) return RESULT_UNFINISHED;
    return RESULT_NOT_OVER;
}

// Makes slot `at` of the window the read position, as MoveReadPositionTo
// does, or the slot after it when `at` holds the single blank that mostly
// follows a token taken at once: the window holding the character after
// it, neither a blank nor a line end (what the blank run would come to).
inline void MoveReadPositionPastBlank(CharSource& source, const unsigned char* window, std::int32_t count,
                                      std::int32_t at) {
    if (at + 1 < count && window[at] == ' ') {
        const unsigned char next = window[at + 1];
        // Neither the blank nor a character passed to stands at a line end.
        source.ReadIndex = next != ' ' && !IsLineEndChar(next) ? at + 1 : at;
        source.EndOfLine = false;
        return;
    }
    MoveReadPositionTo(source, window, count, at);
}

// A run of dots or of blanks, with the line ends among them.
inline void ConsumeRun(GameReading& r, char& last, char runChar) {
    // Within the window and up to a character that is no line end: at once.
    if (last == runChar && !r.Source.EndOfInput) {
        const unsigned char* window = r.Source.Window;
        const std::int32_t count = r.Source.ByteCount;
        std::int32_t at = r.Source.ReadIndex + 1;
        while (at < count && window[at] == static_cast<unsigned char>(runChar)) ++at;
        if (at < count && !IsLineEndChar(window[at])) {
            r.Source.ReadIndex = at;
            r.Source.EndOfLine = false;
            last = static_cast<char>(window[at]);
            return;
        }
    }
    while (last == runChar && !r.Source.EndOfInput) {
        NextChar(r.Source);
        PassLineEnds(r);
        if (!r.Source.EndOfInput) last = CurrentChar(r.Source);
    }
}

// The common move number, digits and a dot within the window, taken at
// once: no result token is made of digits and a dot alone. False, with
// nothing taken, for any other token that starts with a digit.
inline bool TakeMoveNumber(GameReading& r, char& last) {
    const unsigned char* window = r.Source.Window;
    const std::int32_t count = r.Source.ByteCount;
    std::int32_t at = r.Source.ReadIndex + 1;
    while (at < count && IsDigit(static_cast<char>(window[at]))) ++at;
    if (at + 1 >= count || window[at] != '.') return false;
    MoveReadPositionPastBlank(r.Source, window, count, at + 1);
    last = '.';
    return true;
}

// True when the movetext has ended (an illegal move or "*").
// Takes the rest of a move token: characters up to a blank (consumed, not
// kept), a line end or the end of input (neither consumed).
inline void TakeRestOfToken(GameReading& r, TokenText& token, char& last) {
    TakeUntil(r.Source, ' ', token.Chars, token.Length, LINE_TEXT_MAX, last);
    if (!r.Source.EndOfInput && CurrentChar(r.Source) == ' ') last = NextChar(r.Source);
}

// The common move token, short and ended by a blank or a line end within
// the window, taken at once: what NextChar and TakeRestOfToken would do.
inline bool TakeShortToken(GameReading& r, TokenText& token, char& last) {
    const unsigned char* window = r.Source.Window;
    const std::int32_t at = r.Source.ReadIndex, count = r.Source.ByteCount;
#if defined(__SSE2__)
    // The stop among the fifteen bytes after the first, from one load.
    if (at + 17 > count) return false;
    const unsigned stops = StopMask16(window + at + 1, ' ') & 0x7FFFu;
    if (stops == 0) return false;
    std::int32_t stop = at + 1 + __builtin_ctz(stops);
#else
    if (at + 16 > count) return false;
    std::int32_t stop = FindStop(window, at + 1, count, ' ');
    if (stop >= at + 16) return false;
#endif
    std::memcpy(token.Chars, window + at, 16);
    token.Length = stop - at;
    if (window[stop] != ' ') {
        // A line end, left current.
        last = static_cast<char>(window[stop - 1]);
        r.Source.ReadIndex = stop;
        r.Source.EndOfLine = true;
        return true;
    }
    last = ' ';
    MoveReadPositionTo(r.Source, window, count, stop + 1);
    return true;
}

// The first slot at or after `at` holding CR, LF, "}" or ",", or `count`
// when there is none; sixteen bytes at a time where the window has them.
inline std::int32_t FindCommentStop(const unsigned char* window, std::int32_t at, std::int32_t count) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i brace = _mm_set1_epi8('}'), comma = _mm_set1_epi8(',');
    for (; at + 16 <= count; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + at));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, brace), _mm_cmpeq_epi8(bytes, comma)));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (at < count && !IsLineEndChar(window[at]) && window[at] != '}' && window[at] != ',') ++at;
    return at;
}

// The engines' comment of a move: a score first ("+0.31/11 2", "31/12
// 45ms", "-M5/20 0.5s"), a "/" in it, no ",", and short. A longer one may
// end with a reason ("-6.31/11 0.005s White wins by adjudication"), one
// without a "/" is one ("3-fold repetition"). Both ways of reading a
// comment ask this of its whole text.
constexpr std::size_t SCORE_COMMENT_MAX = 24;

inline bool IsScoreComment(const unsigned char* text, std::size_t length) {
    if (length == 0 || length > SCORE_COMMENT_MAX) return false;
    const unsigned char first = text[0];
    if (first != '+' && first != '-' && !IsDigit(static_cast<char>(first))) return false;
    return std::memchr(text, '/', length) != nullptr && std::memchr(text, ',', length) == nullptr;
}
