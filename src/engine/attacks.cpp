#include "engine/attacks.h"

#include <cstdint>

#include "engine/geometry.h"
#include "engine/position.h"

namespace {

}  // namespace

bool SquareAttacked(int side, int square) {
    // Through the attacker's piece list: most pieces fail on the shape of
    // the move alone, and only a slider has squares between to look at.
    const int base = side == BLACK ? 16 : 0;
    for (int entry = base; entry < base + 16; ++entry) {
        const int from = PieceSquare[entry];
        if (from == OFF_BOARD) continue;
        const int piece = Pos.Board[from];
        if (!(AttackShapes.Bits[from][square] & ShapeBit(piece))) continue;
        const int kind = KindOf(piece);
        if (kind == PAWN || kind == KNIGHT || kind == KING) return true;
        if ((Rays.Between[from][square] & Pos.Occupied) == 0) return true;
    }
    return false;
}

bool InCheck(int side) {
    const bool black = side == BLACK;
    return SquareAttacked(black ? WHITE : BLACK, PieceSquare[black ? 16 : 0]);
}

namespace {


inline bool IsDiagonalStep(int step) { return step == 7 || step == 9 || step == -7 || step == -9; }

}  // namespace

bool LineThroughAttacked(int side, int square, int through) {
    const int step = Lines.Step[square][through];
    if (step == 0) return false;
    const std::uint64_t pieces = Rays.Ray[square][DirectionOfStep(step)] & Pos.Occupied;
    if (pieces == 0) return false;
    const int sign = side == BLACK ? -1 : 1;
    const int met = Pos.Board[FirstOnRay(pieces, step)];
    return met == sign * QUEEN || met == sign * (IsDiagonalStep(step) ? BISHOP : ROOK);
}

bool PieceAttacksSquare(int from, int target) {
    const int piece = Pos.Board[from];
    const int kind = KindOf(piece);
    if (kind == PAWN || kind == KNIGHT || kind == KING) {
        const int rowDistance = RowOf(target) - RowOf(from);
        const int rows = rowDistance < 0 ? -rowDistance : rowDistance;
        const int fileDistance = FileOf(target) - FileOf(from);
        const int files = fileDistance < 0 ? -fileDistance : fileDistance;
        if (kind == PAWN) return files == 1 && rowDistance == (piece > 0 ? -1 : 1);
        if (kind == KNIGHT) return (files == 1 && rows == 2) || (files == 2 && rows == 1);
        return files <= 1 && rows <= 1 && files + rows > 0;
    }
    if (kind == EMPTY) return false;
    const int step = Lines.Step[from][target];
    if (step == 0 || (kind == ROOK && IsDiagonalStep(step)) || (kind == BISHOP && !IsDiagonalStep(step))) return false;
    return (Rays.Between[from][target] & Pos.Occupied) == 0;
}
