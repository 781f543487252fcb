#include "pgn/char_source.h"

#include <algorithm>

namespace {

// Keeps the window's bytes from CaptureFrom up to slot `upTo`.
void CaptureUpTo(CharSource& source, std::int32_t upTo) {
    if (source.CaptureFrom < upTo)
        source.Capture->append(reinterpret_cast<const char*>(source.Window) + source.CaptureFrom,
                               static_cast<std::size_t>(upTo - source.CaptureFrom));
    source.CaptureFrom = upTo;
}

// A source opened or moved captures afresh from its first new window.
void RestartCapture(CharSource& source) {
    if (source.Capture != nullptr) source.Capture->clear();
    source.CaptureFrom = 0;
    source.ByteCount = 0;
}

// Fills the window from slot 0; a failed read counts as the end of input
// and is remembered so that the run can report it.
void FillWindow(CharSource& source) {
    // The window's bytes not yet captured, before they go.
    if (source.Capture != nullptr) {
        CaptureUpTo(source, source.ByteCount);
        source.CaptureFrom = 0;
    }
    if (source.Memory != nullptr) {
        // Memory mode: the window moves on over the rest of the memory.
        const std::int64_t used = static_cast<std::int64_t>(source.Window - source.Memory) + source.ByteCount;
        const std::int64_t left = source.MemorySize - used;
        if (left > 0 || source.Input == nullptr) {
            source.ReadIndex = 0;
            source.Window = const_cast<unsigned char*>(source.Memory) + used;
            source.WindowStart = source.MemoryBase + used;
            source.ByteCount = static_cast<std::int32_t>(std::min<std::int64_t>(left, 1 << 30));
            return;
        }
        // The memory is read: on from the input, after its last byte.
        source.Memory = nullptr;
        source.WindowStart = source.MemoryBase + used;
        source.ByteCount = 0;
    }
    source.ReadIndex = 0;
    source.Window = source.Input->Block;
    source.WindowStart += source.ByteCount;
    source.ByteCount = ReadBlock(*source.Input, source.Input->Block, source.WindowSize);
    if (source.ByteCount == 0 && source.Input->Failed) source.ReadFailed = true;
}

// After a fill the read position is the window's first slot.
void SetFlagsAfterFill(CharSource& source) {
    source.EndOfInput = source.ByteCount == 0;
    source.EndOfLine = !source.EndOfInput && IsLineEndChar(source.Window[0]);
}

// Memory mode from the first of the bytes.
void StartMemory(CharSource& source, const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset) {
    source.Memory = bytes;
    source.MemorySize = size;
    source.MemoryBase = baseOffset;
    source.Window = const_cast<unsigned char*>(bytes);
    source.ByteCount = 0;
    FillWindow(source);
    SetFlagsAfterFill(source);
}

}  // namespace

std::string_view TakeCapturedText(CharSource& source, std::string& spill, std::int64_t& offset) {
    const std::int32_t upTo = source.EndOfInput ? source.ByteCount : source.ReadIndex;
    if (source.Capture == nullptr) {
        offset = source.WindowStart + upTo;
        return {};
    }
    if (source.Capture->empty()) {
        const std::int32_t from = source.CaptureFrom < upTo ? source.CaptureFrom : upTo;
        source.CaptureFrom = upTo;
        offset = source.WindowStart + from;
        return std::string_view(reinterpret_cast<const char*>(source.Window) + from,
                                static_cast<std::size_t>(upTo - from));
    }
    CaptureUpTo(source, upTo);
    spill.swap(*source.Capture);
    source.Capture->clear();
    offset = source.WindowStart + upTo - static_cast<std::int64_t>(spill.size());
    return spill;
}

void OpenCharSource(CharSource& source, InputStream& input, int windowSize) {
    RestartCapture(source);
    source.Input = &input;
    source.WindowSize = windowSize <= 0 || windowSize > WINDOW_CAPACITY ? WINDOW_CAPACITY : windowSize;
    source.Memory = nullptr;
    source.Window = input.Block;
    source.ReadFailed = false;
    source.WindowStart = 0;
    source.ByteCount = 0;
    FillWindow(source);
    SetFlagsAfterFill(source);
}

void OpenMemoryCharSource(CharSource& source, const unsigned char* bytes, std::int64_t size,
                          std::int64_t baseOffset) {
    RestartCapture(source);
    source.Input = nullptr;
    source.ReadFailed = false;
    StartMemory(source, bytes, size, baseOffset);
}

void ContinueFromMemory(CharSource& source, const unsigned char* bytes, std::int64_t size, std::int64_t baseOffset) {
    RestartCapture(source);
    source.ReadFailed = false;
    StartMemory(source, bytes, size, baseOffset);
}

void ContinueFromInput(CharSource& source, std::int64_t offset) {
    RestartCapture(source);
    source.ReadFailed = false;
    source.Memory = nullptr;
    source.WindowStart = offset;
    source.ByteCount = 0;
    FillWindow(source);
    SetFlagsAfterFill(source);
}

void AdvancePastWindow(CharSource& source) {
    FillWindow(source);
    SetFlagsAfterFill(source);
}

bool SkipThroughBraceOnLine(CharSource& source) {
    int none = 0;
    char last;
    TakeUntil(source, '}', nullptr, none, 0, last);
    if (source.EndOfInput || source.EndOfLine) return false;
    NextChar(source);
    return true;
}

std::string_view ReadLine(CharSource& source) {
    // A line whose end and the character after it are in the window is
    // returned in place.
    if (!source.EndOfInput) {
        const unsigned char* window = source.Window;
        const std::int32_t from = source.ReadIndex, count = source.ByteCount;
        const std::int32_t at = FindStop(window, from, count, '\n');
        const std::int32_t next = at < count ? SlotAfterLineEnd(window, at) : at + 1;
        if (next < count) {
            source.ReadIndex = next;
            source.EndOfLine = IsLineEndChar(window[next]);
            const std::int32_t length = at - from < LINE_TEXT_MAX ? at - from : LINE_TEXT_MAX;
            return std::string_view(reinterpret_cast<const char*>(window) + from, static_cast<std::size_t>(length));
        }
    }
    int length = 0;
    char last;
    TakeUntil(source, '\n', source.Line, length, LINE_TEXT_MAX, last);
    if (!source.EndOfInput) {
        if (CurrentChar(source) == '\r') {
            NextChar(source);
            NextChar(source);
        } else {
            NextChar(source);
        }
    }
    return std::string_view(source.Line, static_cast<std::size_t>(length));
}
