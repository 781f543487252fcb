/*
 * Tells whether, and from which squares, one side attacks a square. Steppers count once their
 * pattern reaches it; sliders also need the squares between to be empty. InCheck and
 * SquareAttacked both rest on SquareAttackedAmong.
 */
#include "engine/attacks.h"

#include <cstdint>

#include "engine/geometry.h"
#include "engine/position.h"

// A piece in `gone` no longer attacks but still blocks, unless the caller clears it from
// `occupied` too.
bool SquareAttackedAmong(const Position& pos, Color side, int square, std::uint64_t occupied, std::uint64_t gone) {
    // From the attacker's bit boards: the pieces that stand where their
    // pattern reaches the square, and for a slider nothing between.
    if ((SteppersAttacking(pos, side, square) & ~gone) != 0) return true;
    for (std::uint64_t sliders = SlidersAimingAt(pos, side, square) & ~gone; sliders != 0; sliders &= sliders - 1)
        if ((Rays.Between[__builtin_ctzll(sliders)][square] & occupied) == 0) return true;
    return false;
}

std::uint64_t AttackersOf(const Position& pos, Color side, int square) {
    std::uint64_t attackers = SteppersAttacking(pos, side, square);
    // Each round clears the lowest set bit; stopping at zero matters, as __builtin_ctzll is
    // undefined there.
    for (std::uint64_t sliders = SlidersAimingAt(pos, side, square); sliders != 0; sliders &= sliders - 1) {
        const int from = __builtin_ctzll(sliders);
        if ((Rays.Between[from][square] & pos.Occupied) == 0) attackers |= std::uint64_t{1} << from;
    }
    return attackers;
}

bool SquareAttacked(const Position& pos, Color side, int square) {
    return SquareAttackedAmong(pos, side, square, pos.Occupied, 0);
}

bool InCheck(const Position& pos, Color side) {
    return SquareAttacked(pos, Opponent(side), pos.PieceSquare[side == BLACK ? 16 : 0]);
}
