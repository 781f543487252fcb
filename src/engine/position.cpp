/*
 * Holds the board's constant tables and brings a Position into a state where the board, piece
 * list, bit boards and castling masks agree. The start position is copied whole from constants and
 * an index built once. For other positions the caller fills the board and piece list, then
 * IndexPieceSquares derives the lookups from them and SetCastlingLayout the masks that MakeMove
 * applies.
 */
#include "engine/position.h"

#include <cstring>


const std::int8_t InitialBoard[64] = {
    -4, -2, -3, -5, -6, -3, -2, -4,  //
    -1, -1, -1, -1, -1, -1, -1, -1,  //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    1,  1,  1,  1,  1,  1,  1,  1,   //
    4,  2,  3,  5,  6,  3,  2,  4,
};

// Must match InitialBoard square for square. Moves are generated in entry order, so reordering
// entries within a side changes the order of the move list.
const std::uint8_t InitialPieceSquare[32] = {
    60, 59, 56, 63, 57, 62, 58, 61, 48, 49, 50, 51, 52, 53, 54, 55,
    4,  3,  0,  7,  1,  6,  2,  5,  8,  9,  10, 11, 12, 13, 14, 15,
};

#define X 255
// A border of 255 around the board catches steps that leave it. One column a side is enough even
// for knights: h8 is cell 28, and 28 + 12 = 40 is a border cell. The two rows above and below keep
// steps of up to 21 inside the array.
const std::uint8_t Mailbox[120] = {
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,  //
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,  //
    X, 0,  1,  2,  3,  4,  5,  6,  7,  X,  //
    X, 8,  9,  10, 11, 12, 13, 14, 15, X,  //
    X, 16, 17, 18, 19, 20, 21, 22, 23, X,  //
    X, 24, 25, 26, 27, 28, 29, 30, 31, X,  //
    X, 32, 33, 34, 35, 36, 37, 38, 39, X,  //
    X, 40, 41, 42, 43, 44, 45, 46, 47, X,  //
    X, 48, 49, 50, 51, 52, 53, 54, 55, X,  //
    X, 56, 57, 58, 59, 60, 61, 62, 63, X,  //
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,  //
    X, X,  X,  X,  X,  X,  X,  X,  X,  X,
};
#undef X

// The cell of each square in Mailbox: e1 is square 60, cell 95.
const std::uint8_t Mailbox64[64] = {
    21, 22, 23, 24, 25, 26, 27, 28,  //
    31, 32, 33, 34, 35, 36, 37, 38,  //
    41, 42, 43, 44, 45, 46, 47, 48,  //
    51, 52, 53, 54, 55, 56, 57, 58,  //
    61, 62, 63, 64, 65, 66, 67, 68,  //
    71, 72, 73, 74, 75, 76, 77, 78,  //
    81, 82, 83, 84, 85, 86, 87, 88,  //
    91, 92, 93, 94, 95, 96, 97, 98,
};

const bool Slide[7] = {false, false, false, true, true, true, false};

const std::uint8_t OffsetCount[7] = {0, 0, 8, 4, 4, 8, 8};

// Steps in Mailbox cells, by kind; only the first OffsetCount[kind] are read. Their order sets the
// order of a piece's moves.
const std::int8_t Offset[7][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0},     {-21, -19, -12, -8, 8, 12, 19, 21},
    {-11, -9, 9, 11, 0, 0, 0, 0},     {-10, -1, 1, 10, 0, 0, 0, 0}, {-11, -10, -9, -1, 1, 9, 10, 11},
    {-11, -10, -9, -1, 1, 9, 10, 11},
};

const CastlingLayout StandardCastling = {false, {63, 56, 7, 0}, {60, 4}};

// MakeMove ands the masks of both squares of a move: a rook going from h1 to h8 keeps 14 & 11 =
// 10, the two queen-side rights.
const std::uint8_t StandardCastleMask[64] = {
    7,  15, 15, 15, 3,  15, 15, 11,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    13, 15, 15, 15, 12, 15, 15, 14,
};

const char PieceLetter[7] = {' ', 'p', 'n', 'b', 'r', 'q', 'k'};

const std::int8_t RayDirection[8] = {-11, -9, 9, 11, -10, -1, 1, 10};

namespace {

// The index of the start position, worked out once.
struct StartIndex {
    std::uint8_t EntryAt[64];
    std::uint64_t Occupied;
    std::uint64_t PieceBits[13];
};

StartIndex MakeStartIndex() {
    StartIndex index{};
    // Zero is a real entry, the White king's, so empty squares need NO_ENTRY explicitly.
    for (int square = 0; square < 64; ++square) index.EntryAt[square] = NO_ENTRY;
    for (int entry = 0; entry < 32; ++entry) index.EntryAt[InitialPieceSquare[entry]] = static_cast<std::uint8_t>(entry);
    for (int square = 0; square < 64; ++square) {
        const int piece = InitialBoard[square];
        if (piece == EMPTY) continue;
        index.Occupied |= std::uint64_t{1} << square;
        index.PieceBits[PIECE_BITS_ZERO + piece] |= std::uint64_t{1} << square;
    }
    return index;
}

}  // namespace

void SetStartPosition(Position& pos) {
    // Built on the first call; C++ makes this initialisation safe when several threads arrive
    // together.
    static const StartIndex START = MakeStartIndex();
    std::memcpy(pos.Board, InitialBoard, sizeof pos.Board);
    std::memcpy(pos.PieceSquare, InitialPieceSquare, sizeof pos.PieceSquare);
    pos.Side = WHITE;
    pos.XSide = BLACK;
    pos.CastleRights = 15;
    pos.HalfmoveClock = 0;
    pos.EpSquare = NO_SQUARE;
    pos.SideInCheck = false;
    pos.MoveCount = 0;
    pos.Castling = StandardCastling;
    std::memcpy(pos.CastleMask, StandardCastleMask, sizeof pos.CastleMask);
    std::memcpy(pos.EntryAt, START.EntryAt, sizeof pos.EntryAt);
    pos.Occupied = START.Occupied;
    std::memcpy(pos.PieceBits, START.PieceBits, sizeof pos.PieceBits);
}

// Board and PieceSquare must already agree. SideInCheck is not worked out here.
void IndexPieceSquares(Position& pos) {
    std::memset(pos.EntryAt, NO_ENTRY, sizeof pos.EntryAt);
    for (int entry = 0; entry < 32; ++entry)
        if (pos.PieceSquare[entry] != OFF_BOARD) pos.EntryAt[pos.PieceSquare[entry]] = static_cast<std::uint8_t>(entry);
    pos.Occupied = 0;
    // FlipPieceBit toggles, so a bit left over from before would be cleared instead of set.
    std::memset(pos.PieceBits, 0, sizeof pos.PieceBits);
    for (int square = 0; square < 64; ++square) {
        if (pos.Board[square] == EMPTY) continue;
        pos.Occupied |= std::uint64_t{1} << square;
        FlipPieceBit(pos, pos.Board[square], square);
    }
}

// CastleRights stays as it is. All four rook squares must be on the board, even for rights not
// held, since each indexes CastleMask.
void SetCastlingLayout(Position& pos, const CastlingLayout& layout) {
    pos.Castling = layout;
    std::memset(pos.CastleMask, 15, sizeof pos.CastleMask);
    for (int right = 0; right < 4; ++right) {
        const int bit = 1 << right;
        pos.CastleMask[layout.RookSquare[right]] &= static_cast<std::uint8_t>(~bit);
        // Each king square is visited for two rights, so the bits are removed in turn: 15, 14,
        // then 12 for White's king.
        pos.CastleMask[layout.KingSquare[right / 2]] &= static_cast<std::uint8_t>(~bit);
    }
}
