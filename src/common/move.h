// A move as the engine plays it and the record of a game keeps it: its
// squares, a promotion's kind and the MOVE_ flags. Castling is the king's
// step, from its square to its target.
#pragma once

#include <cstdint>

inline constexpr int MOVE_CASTLE = 1;
inline constexpr int MOVE_CAPTURE = 2;
inline constexpr int MOVE_EN_PASSANT = 4;
inline constexpr int MOVE_PAWN = 8;
inline constexpr int MOVE_DOUBLE_STEP = 16;
inline constexpr int MOVE_PROMOTION = 32;

struct Move {
    std::uint8_t From;
    std::uint8_t To;
    std::uint8_t Promote;  // colourless kind, 0 when no promotion
    std::uint8_t Flags;
};
