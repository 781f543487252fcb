// A chess position with its piece list, and the constant tables of the
// board. Squares run 0 = a8 .. 7 = h8 .. 56 = a1 .. 63 = h1; file =
// square % 8, row = square / 8 with row 0 the eighth rank.
#pragma once

#include <cstdint>

#include "common/move.h"

// A side: the one to move, or whose pieces attack. Plain numbers too, as
// the tables index by them.
enum Color : int { WHITE = 0, BLACK = 1 };

constexpr Color Opponent(Color side) { return side == WHITE ? BLACK : WHITE; }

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


inline constexpr int NO_SQUARE = -1;
// A captured piece's piece-list entry, and a step off the 10-by-12 board.
inline constexpr std::uint8_t OFF_BOARD = 255;
inline constexpr std::uint8_t NO_ENTRY = 255;

// Where PieceBits holds the bits of the piece code 0.
inline constexpr int PIECE_BITS_ZERO = 6;

// Room for every legal position: the most legal moves known is 218.
inline constexpr int MOVE_LIST_CAPACITY = 256;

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

// Bounded by nine queens, two each of the other pieces and castling: the
// moves the move generator tries, legal or not, in its order.
inline constexpr int CANDIDATE_CAPACITY = 384;

struct CandidateMoves {
    Move List[CANDIDATE_CAPACITY];
    std::int16_t Count;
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

// A position as the replay plays it: the board and what it takes to make
// and take back moves fast. Each thread that replays games owns one, in its
// reading state; every routine of the engine, the notation and the
// analysis takes the position it works on. Copied whole where a caller
// must try moves and come back (set-up positions, the mate in one).
struct Position : PositionSnapshot {
    std::uint8_t XSide;          // always 1 - Side
    std::int32_t HalfmoveClock;  // plies since the last capture, pawn move or castling
    // The side to move is in check. Kept by MakeMove from what the move
    // changed, which is exact in every position reached from the start.
    bool SideInCheck;
    // Square of each of the 32 pieces by fixed index (0 White king, 16
    // Black king, 2/3/18/19 the corner rooks, 8..15 and 24..31 the pawns),
    // or OFF_BOARD once captured. A promoted pawn keeps its pawn index.
    std::uint8_t PieceSquare[32];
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
    // Written by the candidate generators alone; read by the move-token
    // reader, which plays the first legal one its text names.
    CandidateMoves Candidates;

    Color SideToMove() const { return static_cast<Color>(Side); }
};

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
inline void FlipPieceBit(Position& pos, int piece, int square) {
    pos.PieceBits[PIECE_BITS_ZERO + piece] ^= std::uint64_t{1} << square;
}

void SetStartPosition(Position& pos);

// Sets the game's castling pieces, and the rights each square keeps.
void SetCastlingLayout(Position& pos, const CastlingLayout& layout);

// Fills EntryAt from PieceSquare, and Occupied and PieceBits from the
// board, after a position is set up.
void IndexPieceSquares(Position& pos);
