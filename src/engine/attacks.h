// Attack and check tests on a position.
#pragma once

#include <cstdint>

#include "engine/geometry.h"
#include "engine/position.h"

// True when a piece of `side` attacks `square`. Purely geometric: pins and
// the piece on the square itself do not matter.
bool SquareAttacked(const Position& pos, Color side, int square);

// The same with the lines judged on `occupied`, and the pieces on the
// squares of `gone` left out: the test of a square after a move that is
// not made.
bool SquareAttackedAmong(const Position& pos, Color side, int square, std::uint64_t occupied, std::uint64_t gone);

// The squares from which pieces of `side` attack `square`, lines judged
// on the board.
std::uint64_t AttackersOf(const Position& pos, Color side, int square);

// True when the king of `side` is attacked by the other side.
bool InCheck(const Position& pos, Color side);

// The knights, king and pawns of `side` that attack `square`.
inline std::uint64_t SteppersAttacking(const Position& pos, Color side, int square) {
    const bool black = side == BLACK;
    const int sign = black ? -1 : 1;
    const std::uint64_t* pieces = pos.PieceBits + PIECE_BITS_ZERO;
    return (Origins.Attack[KNIGHT][square] & pieces[sign * KNIGHT]) |
           (Origins.Attack[KING][square] & pieces[sign * KING]) |
           (Origins.Attack[black ? 7 : PAWN][square] & pieces[sign * PAWN]);
}

// The bishops, rooks and queens of `side` on a line of their kind through
// `square`, whatever stands between.
inline std::uint64_t SlidersAimingAt(const Position& pos, Color side, int square) {
    const int sign = side == BLACK ? -1 : 1;
    const std::uint64_t* pieces = pos.PieceBits + PIECE_BITS_ZERO;
    const std::uint64_t queens = pieces[sign * QUEEN];
    return (Origins.Attack[BISHOP][square] & (pieces[sign * BISHOP] | queens)) |
           (Origins.Attack[ROOK][square] & (pieces[sign * ROOK] | queens));
}

// The first square from `square` (not included) by `step` whose bit is set
// in `occupied`, NO_SQUARE when there is none before the edge.
inline int FirstPieceOnLine(int square, int step, std::uint64_t occupied) {
    const std::uint64_t pieces = Rays.Ray[square][DirectionOfStep(step)] & occupied;
    return pieces == 0 ? NO_SQUARE : FirstOnRay(pieces, step);
}

// Whether `piece` is a slider of `side` that moves along lines of `step`.
inline bool SliderAlong(Color side, int step, int piece) {
    const int sign = side == BLACK ? -1 : 1;
    return piece == sign * QUEEN || piece == sign * (IsDiagonalStep(step) ? BISHOP : ROOK);
}

// True when a slider of `side` attacks `square` along the line from it
// through `through` (a rank, file or diagonal; false when they share
// none): the only attack that emptying `through` can open.
inline bool LineThroughAttacked(const Position& pos, Color side, int square, int through) {
    const int step = Lines.Step[square][through];
    if (step == 0) return false;
    const int first = FirstPieceOnLine(square, step, pos.Occupied);
    return first != NO_SQUARE && SliderAlong(side, step, pos.Board[first]);
}

// True when the piece on `from` attacks `target` by its own move pattern
// (a pawn by its captures), with the squares between empty for a slider.
inline bool PieceAttacksSquare(const Position& pos, int from, int target) {
    const int piece = pos.Board[from];
    if (!(AttackShapes.Bits[from][target] & ShapeBit(piece))) return false;
    const int kind = KindOf(piece);
    return kind == PAWN || kind == KNIGHT || kind == KING || (Rays.Between[from][target] & pos.Occupied) == 0;
}
