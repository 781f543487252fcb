#include "pgn/char_source.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

thread_local CharSource Source;

namespace {

inline bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// Fills the window from slot 0; a failed read counts as the end of input
// and is remembered so that the run can report it.
void FillWindow() {
    Source.ReadIndex = 0;
    Source.ByteCount = 0;
    if (Source.Descriptor < 0 || Source.ReadFailed) return;
    for (;;) {
        ssize_t count = read(Source.Descriptor, Source.Window, static_cast<std::size_t>(Source.WindowSize));
        if (count >= 0) {
            Source.ByteCount = static_cast<std::int32_t>(count);
            return;
        }
        if (errno == EINTR) continue;
        Source.ReadFailed = true;
        Source.ReadError = errno;
        return;
    }
}

void StartReading(int descriptor) {
    Source.Descriptor = descriptor;
    if (Source.WindowSize <= 0 || Source.WindowSize > WINDOW_CAPACITY) Source.WindowSize = WINDOW_CAPACITY;
    Source.ReadFailed = false;
    Source.ReadError = 0;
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
    if (Source.Descriptor > 2) close(Source.Descriptor);
    Source.Descriptor = -1;
}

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
