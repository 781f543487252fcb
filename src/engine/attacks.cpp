#include "engine/attacks.h"

#include <cstdint>

#include "engine/geometry.h"
#include "engine/position.h"

bool SquareAttackedAmong(int side, int square, std::uint64_t occupied, std::uint64_t gone) {
    // From the attacker's bit boards: the pieces that stand where their
    // pattern reaches the square, and for a slider nothing between.
    const bool black = side == BLACK;
    const int sign = black ? -1 : 1;
    const std::uint64_t* pieces = Pos.PieceBits + PIECE_BITS_ZERO;
    const std::uint64_t steppers = (Origins.Attack[KNIGHT][square] & pieces[sign * KNIGHT]) |
                                   (Origins.Attack[KING][square] & pieces[sign * KING]) |
                                   (Origins.Attack[black ? 7 : PAWN][square] & pieces[sign * PAWN]);
    if ((steppers & ~gone) != 0) return true;
    const std::uint64_t queens = pieces[sign * QUEEN];
    std::uint64_t sliders = ((Origins.Attack[BISHOP][square] & (pieces[sign * BISHOP] | queens)) |
                             (Origins.Attack[ROOK][square] & (pieces[sign * ROOK] | queens))) &
                            ~gone;
    for (; sliders != 0; sliders &= sliders - 1)
        if ((Rays.Between[__builtin_ctzll(sliders)][square] & occupied) == 0) return true;
    return false;
}

bool SquareAttacked(int side, int square) {
    return SquareAttackedAmong(side, square, Pos.Occupied, 0);
}

bool InCheck(int side) {
    const bool black = side == BLACK;
    return SquareAttacked(black ? WHITE : BLACK, PieceSquare[black ? 16 : 0]);
}
