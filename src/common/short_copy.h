// Copies of a few bytes without a loop or a call: the move tokens and the
// short texts of the records are mostly under 16 bytes, where a call of
// memcpy costs more than the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The first and the last sizeof(Piece) bytes of `length` (from
// sizeof(Piece) to twice that), which may overlap.
template <typename Piece>
inline void CopyEnds(char* to, const char* from, std::size_t length) {
    Piece head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
}

// Copies `length` bytes (0 to 16).
inline void CopyShort(char* to, const char* from, std::size_t length) {
    if (length >= 8)
        CopyEnds<std::uint64_t>(to, from, length);
    else if (length >= 4)
        CopyEnds<std::uint32_t>(to, from, length);
    else if (length >= 2)
        CopyEnds<std::uint16_t>(to, from, length);
    else if (length == 1)
        to[0] = from[0];
}

// Sixteen bytes as one piece, for CopyEnds.
struct SixteenBytes {
    char Bytes[16];
};
