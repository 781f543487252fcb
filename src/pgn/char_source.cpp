#include "pgn/char_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "pgn/decompress.h"

thread_local CharSource Source;

namespace {

inline bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// Fills the window from slot 0; a failed read counts as the end of input
// and is remembered so that the run can report it.
void FillWindow() {
    Source.ReadIndex = 0;
    Source.ByteCount = 0;
    if (Source.Descriptor < 0 || Source.ReadFailed || Source.FormatUnsupported) return;
    if (Source.Format != FORMAT_PLAIN) {
        Source.ByteCount = Decode(Source.Window, Source.WindowSize);
        if (Source.ReadFailed) Source.ByteCount = 0;
        return;
    }
    // Plain input: the bytes read ahead to recognise the format first.
    if (Raw.Start < Raw.End || (!Raw.Ended && RefillRaw() && Raw.Start < Raw.End)) {
        const std::int32_t count = std::min(Source.WindowSize, Raw.End - Raw.Start);
        std::memcpy(Source.Window, Raw.Bytes + Raw.Start, static_cast<std::size_t>(count));
        Raw.Start += count;
        Source.ByteCount = count;
    }
}

void StartReading(int descriptor) {
    Source.Descriptor = descriptor;
    if (Source.WindowSize <= 0 || Source.WindowSize > WINDOW_CAPACITY) Source.WindowSize = WINDOW_CAPACITY;
    Source.ReadFailed = false;
    Source.ReadError = 0;
    Source.ReadErrorText = nullptr;
    Source.FormatUnsupported = false;
    Raw.Start = Raw.End = 0;
    Raw.Ended = false;
    Raw.Consumed = 0;
    const InputFormat format = DetectFormat();
    Source.Format = format;
    if (!FormatSupported(format)) {
        Source.FormatUnsupported = true;
    } else if (!StartDecoder(format)) {
        Source.ReadFailed = true;
        Source.ReadErrorText = "cannot set up the decompressor";
    }
    FillWindow();
    Source.EndOfInput = Source.ByteCount == 0;
    Source.EndOfLine = !Source.EndOfInput && IsLineEnd(Source.Window[0]);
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

void OpenInputDescriptor(int descriptor) { StartReading(descriptor); }

void CloseInput() {
    if (Source.Descriptor >= 0) EndDecoder();
    if (Source.Descriptor > 2) close(Source.Descriptor);
    Source.Descriptor = -1;
}

std::uint64_t InputBytesRead() { return Raw.Consumed; }

void AdvancePastWindow() {
    FillWindow();
    Source.EndOfInput = Source.ByteCount == 0;
    Source.EndOfLine = !Source.EndOfInput && IsLineEnd(Source.Window[0]);
}

bool SkipThroughBraceOnLine() {
    while (!Source.EndOfInput && !Source.EndOfLine) {
        const unsigned char* window = Source.Window;
        std::int32_t at = Source.ReadIndex;
        const std::int32_t count = Source.ByteCount;
        while (at < count && window[at] != '}' && !IsLineEnd(window[at])) ++at;
        if (at == count) {
            // The window ends first: take its last byte the ordinary way.
            Source.ReadIndex = count - 1;
            NextChar();
            continue;
        }
        Source.ReadIndex = at;
        Source.EndOfLine = IsLineEnd(window[at]);
        if (Source.EndOfLine) return false;
        NextChar();
        return true;
    }
    return false;
}

std::string_view ReadLine() {
    int length = 0;
    while (!Source.EndOfInput && !Source.EndOfLine) {
        const char c = NextChar();
        if (length < LINE_TEXT_MAX) Source.Line[length++] = c;
    }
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
