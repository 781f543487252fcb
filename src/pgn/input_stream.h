// The input's bytes as the readers see them: read from a descriptor, and
// decoded when the input is compressed (recognised by its first bytes, not
// by its name), so that the readers see the bytes of the uncompressed file.
// The run owns one stream; the threaded run lends it to its reading thread.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>

// A zip archive is read as the concatenation of its PGN members (names
// ending in .pgn, any case), in the archive's order.
enum InputFormat { FORMAT_PLAIN, FORMAT_GZIP, FORMAT_BZIP2, FORMAT_XZ, FORMAT_ZSTD, FORMAT_ZIP };

// The format whose signature the bytes start with; FORMAT_PLAIN for any
// other bytes. FORMAT_MAGIC_BYTES bytes are enough to tell.
inline constexpr int FORMAT_MAGIC_BYTES = 6;
InputFormat FormatOfFirstBytes(const unsigned char* bytes, std::size_t count);

bool FormatSupported(InputFormat format);
const char* FormatName(InputFormat format);

// The raw bytes of the input, read ahead of the decoder (or of the reader
// for plain input).
inline constexpr int RAW_CAPACITY = 1 << 16;
// The most a block of decoded bytes holds: the character source's window.
inline constexpr int BLOCK_CAPACITY = 1 << 16;

struct DecoderState;  // the decompressor's streams and staged bytes

struct InputStream {
    int Descriptor = -1;
    InputFormat Format = FORMAT_PLAIN;
    bool FormatUnsupported = false;  // compressed in a format this build cannot read
    bool Failed = false;             // a read failed, or the data is bad; the input ends there
    int Error = 0;                   // errno of the failed read, or of a failed open
    const char* ErrorText = nullptr; // what was wrong with compressed data, or null
    // Plain input whose first bytes (as many as Raw holds, of a file) have
    // a NUL: binary data, not PGN text.
    bool Binary = false;
    // Nothing can be read at all, as the opening found (a zip archive with
    // no PGN member, a decoder that cannot be set up): Failed says why.
    bool UnreadableAtOpen = false;
    unsigned char Raw[RAW_CAPACITY];
    std::int32_t RawStart = 0;  // first raw byte not yet used
    std::int32_t RawEnd = 0;    // raw bytes held
    bool RawEnded = false;      // the descriptor has no more bytes
    std::uint64_t Consumed = 0;  // bytes read from the descriptor so far
    DecoderState* Decoder = nullptr;
    // When set, a read that would wait looks at it first: a stopping signal
    // held there ends the input (the run ends between two games).
    const std::atomic<int>* StopFlag = nullptr;
    // Where the character source keeps the block it reads.
    unsigned char Block[BLOCK_CAPACITY];
};

// Opens the named file, or takes an open descriptor (standard input, for
// one), and recognises its format from its first bytes; false, with Error
// set, when the file cannot be opened. Whether an xz decoder may use
// threads of its own is the caller's to say.
bool OpenInputStream(InputStream& stream, const char* name, bool decoderThreads);
void OpenInputStream(InputStream& stream, int descriptor, bool decoderThreads);
void CloseInputStream(InputStream& stream);

// The next up to `capacity` bytes of the (decoded) input; 0 at its end or
// after a failure (Failed is then set). Every byte decoded before damaged
// data is given out before the failure shows.
std::int32_t ReadBlock(InputStream& stream, unsigned char* out, std::int32_t capacity);

// Plain input from a regular file with no byte read ahead: the next read
// starts at the file's `offset`, as if every byte before had been read.
void SeekPlainFile(InputStream& stream, std::int64_t offset);

// Plain input from a regular file with no byte read ahead: the file offset
// of the next byte ReadBlock would return; -1 for any other input. Bytes
// from there may be read directly (pread), after which SkipPlainBytes
// moves the reading on past them.
std::int64_t PlainFileOffset(const InputStream& stream);
void SkipPlainBytes(InputStream& stream, std::int64_t count);
