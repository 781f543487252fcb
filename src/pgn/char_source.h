// The one buffered reader over the input: bytes as they are, CR and LF the
// only line ends. The readers see the character at the read position, step
// over it, or take the rest of the line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr int WINDOW_CAPACITY = 1 << 16;
inline constexpr int LINE_TEXT_MAX = 255;

struct CharSource {
    int Descriptor;
    int WindowSize;         // bytes asked of each read, at most WINDOW_CAPACITY
    unsigned char* Window;  // the bytes being read: Storage, or the memory being read
    unsigned char Storage[WINDOW_CAPACITY];
    const unsigned char* Memory;  // memory mode: the bytes, all in one window
    std::int64_t MemorySize;
    std::int64_t MemoryBase;    // memory mode: the input offset of the memory's first byte
    bool InputAfterMemory;      // memory mode: once the memory is read, reading goes on from the input
    bool FailureAfterMemory;    // ... where a read has already failed
    std::int64_t WindowStart;   // input offset (decoded) of the window's first slot
    std::int32_t ReadIndex;     // slot of the current character
    std::int32_t ByteCount;     // valid slots
    bool EndOfInput;            // every byte has been consumed
    bool EndOfLine;             // the current character is CR or LF
    bool ReadFailed;            // a read failed, or the compressed data is bad; the input ends there
    int ReadError;              // errno of the failed read, or of a failed open
    const char* ReadErrorText;  // what was wrong with compressed data, or null
    int Format;                 // InputFormat of the input
    bool FormatUnsupported;     // compressed in a format this build cannot read
    char Line[LINE_TEXT_MAX];   // the text that ReadLine returns
};

// Opened by the run driver before the first game, closed after the last;
// only the PGN readers read through it.
extern constinit thread_local CharSource Source;

// Opens the named file and reads its first block; false when it cannot be
// opened (Source.ReadError then holds the reason). Input compressed with
// gzip, bzip2, xz (or zstd, where the build has it) is recognised by its
// first bytes and read decompressed.
bool OpenInput(const char* name);
// The same for an already open descriptor, standard input for example.
void OpenInputDescriptor(int descriptor);

// Bytes taken from the input so far (compressed bytes for compressed input).
std::uint64_t InputBytesRead();

// Reads bytes held in memory instead of a descriptor, with the read
// position on the first of them.
// `baseOffset` is the input offset of the first byte, for InputOffset.
void OpenInputMemory(const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset = 0);

// Reads the bytes held in memory, which are the input's bytes up to where
// it has been read, and then the rest of the input as usual. A read that
// has already failed shows as failed once the memory is read.
void ContinueFromMemory(const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset);

// The reading of the input taken from this thread, so that another can
// read on where it stopped (RestoreReading puts it in place there and
// frees the copy): the source, the raw bytes read ahead, the decoder. One
// thread reads at a time.
struct SavedReading;
SavedReading* SaveReading();
void RestoreReading(SavedReading* saved);

// The offset in the decoded input of the read position.
inline std::int64_t InputOffset() {
    return Source.WindowStart + Source.ReadIndex;
}

// In memory mode: the offset of the read position from the first byte.
inline std::int64_t MemoryOffset() {
    return static_cast<std::int64_t>(Source.Window - Source.Memory) + Source.ReadIndex;
}

// The next block of the input as the readers would see it, up to
// Source.WindowSize bytes, read the same way FillWindow reads; 0 at the
// end of input or after a failed read.
std::int32_t ReadNextBlock(unsigned char* out);
void CloseInput();

// Plain input from a regular file with no byte read ahead: the file offset
// of the next byte ReadNextBlock would return; -1 for any other input.
// Bytes from there may be read directly (pread), after which SkipPlainBytes
// moves the reading on past them.
std::int64_t PlainFileOffset();
void SkipPlainBytes(std::int64_t count);

// The current character, NUL at the end of input.
inline char CurrentChar() {
    return Source.EndOfInput ? '\0' : static_cast<char>(Source.Window[Source.ReadIndex]);
}

// Refills the window after its last byte was taken; sets the flags.
void AdvancePastWindow();

// Returns the current character and makes the next one current; NUL and no
// change at the end of input.
inline char NextChar() {
    if (Source.EndOfInput) return '\0';
    const char taken = static_cast<char>(Source.Window[Source.ReadIndex++]);
    if (Source.ReadIndex < Source.ByteCount) {
        const unsigned char next = Source.Window[Source.ReadIndex];
        Source.EndOfLine = next == '\r' || next == '\n';
    } else {
        AdvancePastWindow();
    }
    return taken;
}

// Consumes characters up to and including the first "}", or up to (not
// including) the first line end or the end of input, whichever comes
// first; true when the "}" was consumed.
bool SkipThroughBraceOnLine();

inline bool IsLineEndChar(unsigned char c) {
    return c == '\r' || c == '\n';
}

// Makes slot `at` of the window (up to one past its last byte) the read
// position, as taking the characters before it one by one would: past
// the last byte the next window comes in. `window` and `count` are the
// window's, as the caller read them.
inline void MoveReadPositionTo(const unsigned char* window, std::int32_t count, std::int32_t at) {
    Source.ReadIndex = at;
    if (at < count)
        Source.EndOfLine = IsLineEndChar(window[at]);
    else
        AdvancePastWindow();
}

// The first slot at or after `at` holding CR, LF or `extraStop`, or
// `count` when there is none; sixteen bytes at a time where the window
// has them.
inline std::int32_t FindStop(const unsigned char* window, std::int32_t at, std::int32_t count,
                             unsigned char extraStop) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i extra = _mm_set1_epi8(static_cast<char>(extraStop));
    for (; at + 16 <= count; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + at));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                          _mm_cmpeq_epi8(bytes, extra));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (at < count && !IsLineEndChar(window[at]) && window[at] != extraStop) ++at;
    return at;
}

// Consumes characters up to the first CR, LF or `extraStop`, which is left
// current, or to the end of input, appending them to `out` while its
// `room` lasts. The same as taking them one by one with NextChar, a
// window at a time; `last` becomes the last character consumed, if any.
inline void TakeUntil(unsigned char extraStop, char* out, int& length, int room, char& last) {
    while (!Source.EndOfInput) {
        const unsigned char* window = Source.Window;
        const std::int32_t from = Source.ReadIndex;
        const std::int32_t count = Source.ByteCount;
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
            Source.ReadIndex = at;
            Source.EndOfLine = IsLineEndChar(window[at]);
            return;
        }
        // The window ends first: its last byte the ordinary way, which
        // moves on to the next window.
        Source.ReadIndex = count - 1;
        last = NextChar();
    }
}

// The rest of the current line, its first LINE_TEXT_MAX characters; consumes
// the line end (a CR together with whatever character follows it). The
// text lasts until the next character is read.
std::string_view ReadLine();
