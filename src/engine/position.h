// The one chess position of the system, its piece list and the constant
// tables of the board. Squares run 0 = a8 .. 7 = h8 .. 56 = a1 .. 63 = h1;
// file = square % 8, row = square / 8 with row 0 the eighth rank.
#pragma once

#include <cstdint>

inline constexpr int WHITE = 0;
inline constexpr int BLACK = 1;

// Piece codes: positive for White, negated for Black.
inline constexpr int EMPTY = 0;
inline constexpr int PAWN = 1;
inline constexpr int KNIGHT = 2;
inline constexpr int BISHOP = 3;
inline constexpr int ROOK = 4;
inline constexpr int QUEEN = 5;
inline constexpr int KING = 6;

inline constexpr int CASTLE_WHITE_KING = 1;
inline constexpr int CASTLE_WHITE_QUEEN = 2;
inline constexpr int CASTLE_BLACK_KING = 4;
inline constexpr int CASTLE_BLACK_QUEEN = 8;

inline constexpr int MOVE_CASTLE = 1;
inline constexpr int MOVE_CAPTURE = 2;
inline constexpr int MOVE_EN_PASSANT = 4;
inline constexpr int MOVE_PAWN = 8;
inline constexpr int MOVE_DOUBLE_STEP = 16;
inline constexpr int MOVE_PROMOTION = 32;

inline constexpr int NO_SQUARE = -1;
// A captured piece's piece-list entry, and a step off the 10-by-12 board.
inline constexpr std::uint8_t OFF_BOARD = 255;
inline constexpr std::uint8_t NO_ENTRY = 255;

// Where PieceBits holds the bits of the piece code 0.
inline constexpr int PIECE_BITS_ZERO = 6;

// Room for every legal position: the most legal moves known is 218.
inline constexpr int MOVE_LIST_CAPACITY = 256;

struct Move {
    std::uint8_t From;
    std::uint8_t To;
    std::uint8_t Promote;  // colourless kind, 0 when no promotion
    std::uint8_t Flags;
};

// What the last MakeMove saved so that UnmakeMove can take it back; one
// level only. Callers that nest trial moves save the whole position.
struct UndoRecord {
    Move Played;
    std::int8_t Captured;
    std::int8_t CapturedIndex;
    std::uint8_t SavedCastleRights;
    std::int8_t SavedEpSquare;
    std::int32_t SavedHalfmoveClock;
    bool SavedSideInCheck;
    std::uint64_t SavedOccupied;
};

// A position's identity for repetition: two positions are the same when
// every byte of their snapshots is equal. The live position starts with
// these fields, so it is a snapshot in place.
struct PositionSnapshot {
    std::int8_t Board[64];
    std::int8_t Side;
    std::uint8_t CastleRights;
    std::int8_t EpSquare;  // set only when an enemy pawn could take en passant
};

// Where the castling pieces stand, the same in every position of a game:
// the standard squares, or a Chess960 game's. Indexed by right: 0 White's
// king side, 1 White's queen side, 2 Black's king side, 3 Black's queen
// side (the right's bit is 1 << index).
struct CastlingLayout {
    bool Chess960;
    std::uint8_t RookSquare[4];
    std::uint8_t KingSquare[2];  // by side
};

// The right's index of a castling move, from its king's target square.
constexpr int CastleRightIndex(int side, int kingTarget) {
    return 2 * side + ((kingTarget & 7) == 6 ? 0 : 1);
}

struct Position : PositionSnapshot {
    std::uint8_t XSide;          // always 1 - Side
    std::int32_t HalfmoveClock;  // plies since the last capture, pawn move or castling
    // The side to move is in check. Kept by MakeMove from what the move
    // changed, which is exact in every position reached from the start.
    bool SideInCheck;
    // The PieceSquare entry of the piece on each square, NO_ENTRY when
    // empty: the inverse of PieceSquare, kept with it by MakeMove.
    std::uint8_t EntryAt[64];
    // A bit per square (1 << square) that holds a piece, kept with the
    // board: the first piece along a line is its lowest or highest bit.
    std::uint64_t Occupied;
    // The same for each piece code, at PieceBits[PIECE_BITS_ZERO + piece]
    // (the middle one, for EMPTY, unused), kept with the board.
    std::uint64_t PieceBits[13];
    // The game's castling pieces, and for each square the rights a move
    // that leaves or reaches it keeps.
    CastlingLayout Castling;
    std::uint8_t CastleMask[64];
    Move MoveList[MOVE_LIST_CAPACITY];  // legal moves, in generation order
    std::int16_t MoveCount;
    UndoRecord Undo;
};

// The live position of the thread: each thread that replays games has its
// own, and nothing else of the engine's is shared. Written by
// SetStartPosition, MakeMove, UnmakeMove and GenerateMoves; the analysis
// saves and writes back whole copies around its trial moves.
//
// A per-thread global rather than an argument, because it measures faster:
// every engine routine reads it in the hottest loops, and the four sample
// files take 25.01 M instructions with it so, against 25.48 M (+1.9 %)
// with the position reached through a pointer, as an argument is wherever
// it cannot stay in a register (callgrind, one thread). A plain global
// took 25.16 M.
extern constinit thread_local Position Pos;

// Square of each of the 32 pieces by fixed index (0 White king, 16 Black
// king, 2/3/18/19 the corner rooks, 8..15 and 24..31 the pawns), or
// OFF_BOARD once captured. A promoted pawn keeps its pawn index. Part of
// the live position, per thread for the same reason.
extern constinit thread_local std::uint8_t PieceSquare[32];

extern const std::int8_t InitialBoard[64];
extern const std::uint8_t InitialPieceSquare[32];
extern const std::uint8_t Mailbox[120];
extern const std::uint8_t Mailbox64[64];
extern const bool Slide[7];
extern const std::uint8_t OffsetCount[7];
extern const std::int8_t Offset[7][8];
extern const std::uint8_t StandardCastleMask[64];
extern const CastlingLayout StandardCastling;
extern const char PieceLetter[7];  // by kind 1..6: "pnbrqk"
extern const std::int8_t RayDirection[8];

constexpr int FileOf(int square) {
    return square & 7;
}
constexpr int RowOf(int square) {
    return square >> 3;
}
constexpr int KindOf(int piece) {
    return piece < 0 ? -piece : piece;
}

// The bit of `square` in the bit board of `piece`, which is set when the
// piece stands there and clear when it does not.
inline void FlipPieceBit(int piece, int square) {
    Pos.PieceBits[PIECE_BITS_ZERO + piece] ^= std::uint64_t{1} << square;
}

void SetStartPosition();

// Sets the game's castling pieces, and the rights each square keeps.
void SetCastlingLayout(const CastlingLayout& layout);

// Fills Pos.EntryAt from PieceSquare, and Pos.Occupied and Pos.Pieces
// from the board, after a position is set up.
void IndexPieceSquares();
