#include "engine/attacks.h"

#include <cstdint>

#include "engine/geometry.h"
#include "engine/position.h"

bool PieceAttacksSquare(int from, int target) {
    const int piece = Pos.Board[from];
    if (!(AttackShapes.Bits[from][target] & ShapeBit(piece))) return false;
    const int kind = KindOf(piece);
    return kind == PAWN || kind == KNIGHT || kind == KING || (Rays.Between[from][target] & Pos.Occupied) == 0;
}

bool SquareAttacked(int side, int square) {
    // Through the attacker's piece list: most pieces fail on the shape of
    // the move alone, and only a slider has squares between to look at.
    const int base = side == BLACK ? 16 : 0;
    for (int entry = base; entry < base + 16; ++entry) {
        const int from = PieceSquare[entry];
        if (from != OFF_BOARD && PieceAttacksSquare(from, square)) return true;
    }
    return false;
}

bool InCheck(int side) {
    const bool black = side == BLACK;
    return SquareAttacked(black ? WHITE : BLACK, PieceSquare[black ? 16 : 0]);
}

int FirstPieceOnLine(int square, int step, std::uint64_t occupied) {
    const std::uint64_t pieces = Rays.Ray[square][DirectionOfStep(step)] & occupied;
    return pieces == 0 ? NO_SQUARE : FirstOnRay(pieces, step);
}

bool SliderAlong(int side, int step, int piece) {
    const int sign = side == BLACK ? -1 : 1;
    return piece == sign * QUEEN || piece == sign * (IsDiagonalStep(step) ? BISHOP : ROOK);
}

bool LineThroughAttacked(int side, int square, int through) {
    const int step = Lines.Step[square][through];
    if (step == 0) return false;
    const int first = FirstPieceOnLine(square, step, Pos.Occupied);
    return first != NO_SQUARE && SliderAlong(side, step, Pos.Board[first]);
}
