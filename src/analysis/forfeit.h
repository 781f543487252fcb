// A runner's forfeit for an illegal move, checked on the board: the move
// its reason names ("White makes an illegal move: d8a5", XBoard's "Forfeit
// due to illegal move: Ke7 (e8e7)") is tried in the final position.
#pragma once

#include <string_view>

#include "engine/position.h"

struct NamedForfeit {
    bool Found;             // the reason names a forfeit for an illegal move
    // The move as written, with its coordinates in brackets where given
    // alone ("Ke7 (e8e7)"; not XBoard's "e1g1 (e1g1 via `0, `0)").
    std::string_view Move;
    std::string_view Word;  // the move itself, in SAN or coordinates
    std::string_view Coordinates;  // the bracketed coordinates, or empty
};

// The forfeit a reason names, if any.
NamedForfeit FindForfeit(std::string_view reason);

// Whether the named move is legal in the position, for the side to move:
// its word or its coordinates name a legal move; a king's move onto its
// own rook, in coordinates, is castling. Leaves the position as it was;
// pos.MoveList then holds its legal moves.
bool ForfeitMoveIsLegal(Position& pos, const NamedForfeit& forfeit);
