/*
 * Writes a position snapshot as the first four FEN fields by storing characters at an advancing
 * pointer. WriteFen does the work in the caller's buffer and asks RightLetter for the letter of
 * each right held under a Chess960 layout; FormatFen gives it a stack buffer and returns a string.
 * Squares count from a8 at 0 to h1 at 63, so walking the board upward already gives FEN order.
 */
#include "notation/fen.h"

#include <cstring>

namespace {

// A Chess960 right in X-FEN: its letter when its rook is the outermost
// rook of its side on that side of the king, else the rook's file.
char RightLetter(const PositionSnapshot& snapshot, const CastlingLayout& castling, int right) {
    const int side = right / 2;
    const bool kingSide = right % 2 == 0;
    const int rook = castling.RookSquare[right];
    const int base = side == WHITE ? 56 : 0;
    const int own = side == WHITE ? ROOK : -ROOK;
    bool outermost = true;
    // Walks outward from the rook to the board's edge. With white rooks on a1 and b1 and the
    // queen-side right on b1, the walk meets a1, so the letter is B, not Q.
    for (int file = FileOf(rook) + (kingSide ? 1 : -1); file >= 0 && file < 8; file += kingSide ? 1 : -1)
        if (snapshot.Board[base + file] == own) outermost = false;
    const char letter = outermost ? (kingSide ? 'k' : 'q') : static_cast<char>('a' + FileOf(rook));
    return side == WHITE ? static_cast<char>(letter - 'a' + 'A') : letter;
}

}  // namespace

// The FEN letter of each piece code, from -KING to KING.
constexpr char FEN_LETTER[2 * KING + 1] = {'k', 'q', 'r', 'b', 'n', 'p', '?', 'P', 'N', 'B', 'R', 'Q', 'K'};

char* WriteFen(char* out, const PositionSnapshot& snapshot, const CastlingLayout& castling) {
    for (int row = 0; row < 8; ++row) {
        const std::int8_t* squares = snapshot.Board + 8 * row;
        // Final positions have few pieces: an empty row at once.
        std::uint64_t rowBytes;
        // Tests eight squares as one integer, which relies on EMPTY being zero.
        std::memcpy(&rowBytes, squares, sizeof rowBytes);
        if (rowBytes == 0) {
            *out++ = '8';
        } else {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                const int piece = squares[file];
                if (piece == EMPTY) {
                    ++empty;
                    continue;
                }
                // A run of empty squares is written when a piece or the row's end closes it, as
                // the 3 in r3k2r.
                if (empty != 0) *out++ = static_cast<char>('0' + empty);
                empty = 0;
                *out++ = FEN_LETTER[piece + KING];
            }
            if (empty != 0) *out++ = static_cast<char>('0' + empty);
        }
        if (row < 7) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = snapshot.Side == WHITE ? 'w' : 'b';
    *out++ = ' ';
    const int rights = snapshot.CastleRights;
    if ((rights & 15) == 0) {
        *out++ = '-';
    } else if (castling.Chess960) {
        for (int right = 0; right < 4; ++right)
            if (rights & (1 << right)) *out++ = RightLetter(snapshot, castling, right);
    } else {
        if (rights & CASTLE_WHITE_KING) *out++ = 'K';
        if (rights & CASTLE_WHITE_QUEEN) *out++ = 'Q';
        if (rights & CASTLE_BLACK_KING) *out++ = 'k';
        if (rights & CASTLE_BLACK_QUEEN) *out++ = 'q';
    }
    *out++ = ' ';
    if (snapshot.EpSquare == NO_SQUARE) {
        *out++ = '-';
    } else {
        *out++ = static_cast<char>('a' + FileOf(snapshot.EpSquare));
        *out++ = static_cast<char>('8' - RowOf(snapshot.EpSquare));
    }
    return out;
}

std::string FormatFen(const PositionSnapshot& snapshot, const CastlingLayout& castling) {
    // Placement takes at most 71 characters and the rest 10. No terminator is written, so the
    // length comes from the returned end.
    char text[FEN_TEXT_MAX];
    return std::string(text, static_cast<std::size_t>(WriteFen(text, snapshot, castling) - text));
}
