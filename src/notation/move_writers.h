// Writing moves that were not played, for the analysis texts.
#pragma once

#include <string>

#include "engine/position.h"

// SAN with disambiguation from Pos.MoveList and a check or mate mark. Tries
// the move on the live position and takes it back; afterwards Pos.MoveList
// holds the replies to the move, not the moves of the position.
std::string FormatSan(Move move);

// Square to square, with a lower-case promotion letter: e2e4, e7e8q; a
// Chess960 castling as the king's move onto its rook (e1h1). The move is
// one of the live position's.
std::string FormatCoordinates(Move move);
