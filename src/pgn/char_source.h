// The buffered reader over the input: bytes as they are, CR and LF the
// only line ends. The readers see the character at the read position, step
// over it, or take the rest of the line. It reads blocks from an input
// stream, or bytes held in memory (the threaded run's workers read their
// chunk so), or memory and then the stream.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pgn/input_stream.h"

inline constexpr int WINDOW_CAPACITY = BLOCK_CAPACITY;
inline constexpr int LINE_TEXT_MAX = 255;

struct CharSource {
    InputStream* Input;     // the bytes after the memory, if any; null: the memory alone
    int WindowSize;         // bytes asked of each read of the input, at most WINDOW_CAPACITY
    unsigned char* Window;  // the bytes being read: the input's block, or the memory
    const unsigned char* Memory;  // memory mode: the bytes, all in one window
    std::int64_t MemorySize;
    std::int64_t MemoryBase;   // memory mode: the input offset of the memory's first byte
    std::int64_t WindowStart;  // input offset (decoded) of the window's first slot
    std::int32_t ReadIndex;    // slot of the current character
    std::int32_t ByteCount;    // valid slots
    bool EndOfInput;           // every byte has been consumed
    bool EndOfLine;            // the current character is CR or LF
    bool ReadFailed;           // the input ended by a failed read or bad data
    char Line[LINE_TEXT_MAX];  // the text that ReadLine returns
    // When not null, every byte read is kept here, from slot CaptureFrom of
    // the window on (the bytes before it already are), until taken.
    std::string* Capture = nullptr;
    std::int32_t CaptureFrom = 0;
};

// The bytes read since the last take (or since the source was opened or
// moved): what the readers passed over of one game, and in `offset` the
// input offset of the first of them. Bytes all in the window are a view
// of it, good until the source reads on; those of several windows are
// moved into `spill`, good until the next take.
std::string_view TakeCapturedText(CharSource& source, std::string& spill, std::int64_t& offset);

// Reads the stream from its start, `windowSize` bytes a read (0: the
// largest window).
void OpenCharSource(CharSource& source, InputStream& input, int windowSize);

// Reads the bytes held in memory, with the read position on the first of
// them; `baseOffset` is the input offset of the first byte.
void OpenMemoryCharSource(CharSource& source, const unsigned char* bytes, std::int64_t size,
                          std::int64_t baseOffset = 0);

// Reads the bytes held in memory, which are the input's bytes up to where
// its stream has been read, and then the rest of the stream as usual. A
// read that has already failed shows as failed once the memory is read.
void ContinueFromMemory(CharSource& source, const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset);

// Reads on from the input stream, whose next byte is the input's byte at
// `offset` (the stream was moved there).
void ContinueFromInput(CharSource& source, std::int64_t offset);

// A byte's line-end class, one load where the answer is stored.
struct LineEndClass {
    bool Of[256];
};
inline constexpr LineEndClass LINE_ENDS = [] {
    LineEndClass table{};
    table.Of[static_cast<unsigned char>('\r')] = true;
    table.Of[static_cast<unsigned char>('\n')] = true;
    return table;
}();

inline bool IsLineEndChar(unsigned char c) {
    return LINE_ENDS.Of[c];
}

// The slot after the line end at `at`: a CR goes with the character after
// it, whatever that is, as every reader passes line ends.
inline std::int32_t SlotAfterLineEnd(const unsigned char* window, std::int32_t at) {
    return at + (window[at] == '\r' ? 2 : 1);
}

// The offset in the decoded input of the read position.
inline std::int64_t InputOffset(const CharSource& source) {
    return source.WindowStart + source.ReadIndex;
}

// The current character, NUL at the end of input.
inline char CurrentChar(const CharSource& source) {
    return source.EndOfInput ? '\0' : static_cast<char>(source.Window[source.ReadIndex]);
}

// Refills the window after its last byte was taken; sets the flags.
void AdvancePastWindow(CharSource& source);

// Returns the current character and makes the next one current; NUL and no
// change at the end of input.
inline char NextChar(CharSource& source) {
    if (source.EndOfInput) return '\0';
    const char taken = static_cast<char>(source.Window[source.ReadIndex++]);
    if (source.ReadIndex < source.ByteCount) {
        const unsigned char next = source.Window[source.ReadIndex];
        source.EndOfLine = IsLineEndChar(next);
    } else {
        AdvancePastWindow(source);
    }
    return taken;
}

// Consumes characters up to and including the first "}", or up to (not
// including) the first line end or the end of input, whichever comes
// first; true when the "}" was consumed.
bool SkipThroughBraceOnLine(CharSource& source);

// Makes slot `at` of the window (up to one past its last byte) the read
// position, as taking the characters before it one by one would: past
// the last byte the next window comes in. `window` and `count` are the
// window's, as the caller read them.
inline void MoveReadPositionTo(CharSource& source, const unsigned char* window, std::int32_t count,
                               std::int32_t at) {
    source.ReadIndex = at;
    if (at < count)
        source.EndOfLine = IsLineEndChar(window[at]);
    else
        AdvancePastWindow(source);
}

#if defined(__SSE2__)
// The CR, LF and `extraStop` bytes among the sixteen from `bytes`, a bit each.
inline unsigned StopMask16(const unsigned char* bytes, unsigned char extraStop) {
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i extra = _mm_set1_epi8(static_cast<char>(extraStop));
    const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(loaded, cr), _mm_cmpeq_epi8(loaded, lf)),
                                      _mm_cmpeq_epi8(loaded, extra));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The first slot at or after `at` holding CR, LF or `extraStop`, or
// `count` when there is none; sixteen bytes at a time where the window
// has them.
inline std::int32_t FindStop(const unsigned char* window, std::int32_t at, std::int32_t count,
                             unsigned char extraStop) {
#if defined(__SSE2__)
    // Most stops are within the first sixteen: that load apart.
    if (at + 16 <= count) {
        const unsigned first = StopMask16(window + at, extraStop);
        if (first != 0) return at + __builtin_ctz(first);
        for (at += 16; at + 16 <= count; at += 16) {
            const unsigned mask = StopMask16(window + at, extraStop);
            if (mask != 0) return at + __builtin_ctz(mask);
        }
    }
#endif
    while (at < count && !IsLineEndChar(window[at]) && window[at] != extraStop) ++at;
    return at;
}

// Consumes characters up to the first CR, LF or `extraStop`, which is left
// current, or to the end of input, appending them to `out` while its
// `room` lasts. The same as taking them one by one with NextChar, a
// window at a time; `last` becomes the last character consumed, if any.
inline void TakeUntil(CharSource& source, unsigned char extraStop, char* out, int& length, int room, char& last) {
    while (!source.EndOfInput) {
        const unsigned char* window = source.Window;
        const std::int32_t from = source.ReadIndex;
        const std::int32_t count = source.ByteCount;
        const std::int32_t at = FindStop(window, from, count, extraStop);
        const std::int32_t keep = at - from < room - length ? at - from : room - length;
        if (keep > 0) {
#if defined(__SSE2__)
            // Short texts (tokens, most tag lines' starts) in one 16-byte move
            // where both sides have the room.
            if (keep <= 16 && length + 16 <= room && from + 16 <= count)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + from)));
            else
#endif
                std::memcpy(out + length, window + from, static_cast<std::size_t>(keep));
            length += keep;
        }
        if (at < count) {
            if (at > from) last = static_cast<char>(window[at - 1]);
            source.ReadIndex = at;
            source.EndOfLine = IsLineEndChar(window[at]);
            return;
        }
        // The window ends first: its last byte the ordinary way, which
        // moves on to the next window.
        source.ReadIndex = count - 1;
        last = NextChar(source);
    }
}

// The rest of the current line, its first LINE_TEXT_MAX characters; consumes
// the line end (a CR together with whatever character follows it). The
// text lasts until the next character is read.
std::string_view ReadLine(CharSource& source);
