// Compressed input: recognised by its first bytes and decoded into the
// character source's window, so that the readers see the same bytes as
// they would in the uncompressed file.
#pragma once

#include <cstddef>
#include <cstdint>

enum InputFormat { FORMAT_PLAIN, FORMAT_GZIP, FORMAT_BZIP2, FORMAT_XZ, FORMAT_ZSTD };

// The raw bytes of the input, read ahead of the decoder (or of the window
// for plain input).
inline constexpr int RAW_CAPACITY = 1 << 16;

struct RawInput {
    unsigned char Bytes[RAW_CAPACITY];
    std::int32_t Start;      // first byte not yet used
    std::int32_t End;        // bytes held
    bool Ended;              // the descriptor has no more bytes
    std::uint64_t Consumed;  // bytes read from the descriptor so far
};

extern constinit thread_local RawInput Raw;

// One read of up to `capacity` bytes of the input into `out`: the count, 0
// at its end (Raw.Ended is then set) or after a failed read
// (Source.ReadFailed and Source.ReadError are then set). Interrupted reads
// are repeated.
std::int32_t ReadInput(unsigned char* out, std::int32_t capacity);

// Reads more raw bytes when all held ones are used; false on a failed read
// (Source.ReadFailed is then set).
bool RefillRaw();

// The format whose signature the bytes start with; FORMAT_PLAIN for any
// other bytes. FORMAT_MAGIC_BYTES bytes are enough to tell.
inline constexpr int FORMAT_MAGIC_BYTES = 6;
InputFormat FormatOfFirstBytes(const unsigned char* bytes, std::size_t count);

// Looks at the first bytes (reading until there are enough or the input
// ends) and names the format.
InputFormat DetectFormat();

bool FormatSupported(InputFormat format);
const char* FormatName(InputFormat format);

// Prepares the decoder for the format; false when it cannot be set up.
bool StartDecoder(InputFormat format);
void EndDecoder();

// Decodes up to `capacity` bytes into `out`; the count, 0 at the end of
// the data. A corrupt or truncated stream sets Source.ReadFailed and
// Source.ReadErrorText once the bytes decoded before the damage are out.
std::int32_t Decode(unsigned char* out, std::int32_t capacity);

// The raw bytes read ahead and the decoder's state, taken from this
// thread so that another can decode on where it stopped (RestoreDecoding
// puts them in place there and frees the copy). One thread decodes at a
// time.
struct DecodingState;
DecodingState* SaveDecoding();
void RestoreDecoding(DecodingState* saved);
