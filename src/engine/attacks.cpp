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
    // From the attacker's bit boards: the pieces that stand where their
    // pattern reaches the square, and for a slider nothing between.
    const bool black = side == BLACK;
    const int sign = black ? -1 : 1;
    const std::uint64_t* pieces = Pos.PieceBits + PIECE_BITS_ZERO;
    const std::uint64_t steppers = (Origins.Attack[KNIGHT][square] & pieces[sign * KNIGHT]) |
                                   (Origins.Attack[KING][square] & pieces[sign * KING]) |
                                   (Origins.Attack[black ? 7 : PAWN][square] & pieces[sign * PAWN]);
    if (steppers != 0) return true;
    const std::uint64_t queens = pieces[sign * QUEEN];
    std::uint64_t sliders = (Origins.Attack[BISHOP][square] & (pieces[sign * BISHOP] | queens)) |
                            (Origins.Attack[ROOK][square] & (pieces[sign * ROOK] | queens));
    for (; sliders != 0; sliders &= sliders - 1)
        if ((Rays.Between[__builtin_ctzll(sliders)][square] & Pos.Occupied) == 0) return true;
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
