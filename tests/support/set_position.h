// Test helpers that put the engine into a given position.
#pragma once

#include <string>
#include <string_view>

#include "support/test_position.h"

// Sets Pos and Pos.PieceSquare from the first four FEN fields (the clock may
// follow) the way a game would have them: kings in entries 0 and 16, a
// rook with a standing castling right in its corner's entry, pawns in pawn
// entries, other pieces in their start entries or in free pawn entries.
// The en-passant square is kept only where MakeMove would have set it.
// False when the pieces do not fit the piece list.
bool SetPositionFromFen(std::string_view fen);

// Plays moves given in SAN ("1. e4 e5 2. Nf3") from the current position;
// false at the first one that is not legal.
bool PlaySanMoves(std::string_view moves);
