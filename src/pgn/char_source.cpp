#include "pgn/char_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pgn/decompress.h"

constinit thread_local CharSource Source{};

namespace {

// Fills the window from slot 0; a failed read counts as the end of input
// and is remembered so that the run can report it.
void FillWindow() {
    if (Source.Memory != nullptr) {
        // Memory mode: the window moves on over the rest of the memory.
        const std::int64_t used = static_cast<std::int64_t>(Source.Window - Source.Memory) + Source.ByteCount;
        const std::int64_t left = Source.MemorySize - used;
        if (left > 0 || !Source.InputAfterMemory) {
            Source.ReadIndex = 0;
            Source.Window = const_cast<unsigned char*>(Source.Memory) + used;
            Source.WindowStart = Source.MemoryBase + used;
            Source.ByteCount = static_cast<std::int32_t>(std::min<std::int64_t>(left, 1 << 30));
            return;
        }
        // The memory is read: on from the input, after its last byte.
        Source.Memory = nullptr;
        Source.InputAfterMemory = false;
        if (Source.FailureAfterMemory) Source.ReadFailed = true;
        Source.FailureAfterMemory = false;
        Source.WindowStart = Source.MemoryBase + used;
        Source.ByteCount = 0;
    }
    Source.ReadIndex = 0;
    Source.Window = Source.Storage;
    Source.WindowStart += Source.ByteCount;
    Source.ByteCount = ReadNextBlock(Source.Storage);
}

// After a fill the read position is the window's first slot.
void SetFlagsAfterFill() {
    Source.EndOfInput = Source.ByteCount == 0;
    Source.EndOfLine = !Source.EndOfInput && IsLineEndChar(Source.Window[0]);
}

void StartReading(int descriptor) {
    Source.Descriptor = descriptor;
    Source.Memory = nullptr;
    Source.InputAfterMemory = false;
    Source.FailureAfterMemory = false;
    Source.Window = Source.Storage;
    if (Source.WindowSize <= 0 || Source.WindowSize > WINDOW_CAPACITY) Source.WindowSize = WINDOW_CAPACITY;
    Source.ReadFailed = false;
    Source.ReadError = 0;
    Source.ReadErrorText = nullptr;
    Source.FormatUnsupported = false;
    Raw.Start = Raw.End = 0;
    Raw.Ended = false;
    Raw.Consumed = 0;
    Source.WindowStart = 0;
    Source.ByteCount = 0;
    const InputFormat format = DetectFormat();
    Source.Format = format;
    if (!FormatSupported(format)) {
        Source.FormatUnsupported = true;
    } else if (!StartDecoder(format)) {
        Source.ReadFailed = true;
        Source.ReadErrorText = "cannot set up the decompressor";
    }
    FillWindow();
    SetFlagsAfterFill();
}

// Memory mode from the first of the bytes.
void StartMemory(const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset, bool inputAfter) {
    Source.Memory = bytes;
    Source.MemorySize = size;
    Source.MemoryBase = baseOffset;
    Source.InputAfterMemory = inputAfter;
    Source.Window = const_cast<unsigned char*>(bytes);
    Source.ByteCount = 0;
    FillWindow();
    SetFlagsAfterFill();
}

}  // namespace

bool OpenInput(const char* name) {
    int descriptor = open(name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        Source.ReadError = errno;
        Source.Descriptor = -1;
        return false;
    }
    StartReading(descriptor);
    return true;
}

void OpenInputDescriptor(int descriptor) {
    StartReading(descriptor);
}

void CloseInput() {
    Source.Memory = nullptr;
    if (Source.Descriptor >= 0) EndDecoder();
    if (Source.Descriptor > 2) close(Source.Descriptor);
    Source.Descriptor = -1;
}

std::uint64_t InputBytesRead() {
    return Raw.Consumed;
}

struct SavedReading {
    CharSource Source;
    bool WindowInStorage;
    DecodingState* Decoding;
};

SavedReading* SaveReading() {
    return new SavedReading{Source, Source.Window == Source.Storage, SaveDecoding()};
}

void RestoreReading(SavedReading* saved) {
    Source = saved->Source;
    if (saved->WindowInStorage) Source.Window = Source.Storage;
    RestoreDecoding(saved->Decoding);
    delete saved;
}

std::int32_t ReadNextBlock(unsigned char* out) {
    if (Source.Descriptor < 0 || Source.ReadFailed || Source.FormatUnsupported) return 0;
    if (Source.Format != FORMAT_PLAIN) {
        return Decode(out, Source.WindowSize);
    }
    // Plain input: the bytes read ahead to recognise the format first,
    // then straight from the descriptor.
    if (Raw.Start < Raw.End) {
        const std::int32_t count = std::min(Source.WindowSize, Raw.End - Raw.Start);
        std::memcpy(out, Raw.Bytes + Raw.Start, static_cast<std::size_t>(count));
        Raw.Start += count;
        return count;
    }
    return ReadInput(out, Source.WindowSize);
}

std::int64_t PlainFileOffset() {
    if (Source.Descriptor < 0 || Source.Memory != nullptr || Source.Format != FORMAT_PLAIN || Source.ReadFailed ||
        Raw.Ended || Raw.Start < Raw.End)
        return -1;
    struct stat file;
    if (fstat(Source.Descriptor, &file) != 0 || !S_ISREG(file.st_mode)) return -1;
    const off_t offset = lseek(Source.Descriptor, 0, SEEK_CUR);
    return offset < 0 ? -1 : static_cast<std::int64_t>(offset);
}

void SkipPlainBytes(std::int64_t count) {
    lseek(Source.Descriptor, static_cast<off_t>(count), SEEK_CUR);
    Raw.Consumed += static_cast<std::uint64_t>(count);
}

void OpenInputMemory(const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset) {
    Source.Descriptor = -1;
    Source.ReadFailed = false;
    Source.ReadError = 0;
    Source.ReadErrorText = nullptr;
    Source.FormatUnsupported = false;
    Source.Format = FORMAT_PLAIN;
    StartMemory(bytes, size, baseOffset, false);
}

void ContinueFromMemory(const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset) {
    Source.FailureAfterMemory = Source.ReadFailed;
    Source.ReadFailed = false;
    StartMemory(bytes, size, baseOffset, true);
}

void AdvancePastWindow() {
    FillWindow();
    SetFlagsAfterFill();
}

bool SkipThroughBraceOnLine() {
    int none = 0;
    char last;
    TakeUntil('}', nullptr, none, 0, last);
    if (Source.EndOfInput || Source.EndOfLine) return false;
    NextChar();
    return true;
}

std::string_view ReadLine() {
    // A line whose end and the character after it are in the window is
    // returned in place.
    if (!Source.EndOfInput) {
        const unsigned char* window = Source.Window;
        const std::int32_t from = Source.ReadIndex, count = Source.ByteCount;
        const std::int32_t at = FindStop(window, from, count, '\n');
        const std::int32_t next = at + (at < count && window[at] == '\r' ? 2 : 1);
        if (next < count) {
            Source.ReadIndex = next;
            Source.EndOfLine = IsLineEndChar(window[next]);
            const std::int32_t length = at - from < LINE_TEXT_MAX ? at - from : LINE_TEXT_MAX;
            return std::string_view(reinterpret_cast<const char*>(window) + from, static_cast<std::size_t>(length));
        }
    }
    int length = 0;
    char last;
    TakeUntil('\n', Source.Line, length, LINE_TEXT_MAX, last);
    if (!Source.EndOfInput) {
        if (CurrentChar() == '\r') {
            NextChar();
            NextChar();
        } else {
            NextChar();
        }
    }
    return std::string_view(Source.Line, static_cast<std::size_t>(length));
}
