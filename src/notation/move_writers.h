// Writing moves that were not played, for the analysis texts.
#pragma once

#include <string>

#include "engine/position.h"

// SAN with disambiguation from pos.MoveList and a check or mate mark. Tries
// the move on the position and takes it back; afterwards pos.MoveList
// holds the replies to the move, not the moves of the position.
std::string FormatSan(Position& pos, Move move);

// Square to square, with a lower-case promotion letter: e2e4, e7e8q; a
// Chess960 castling as the king's move onto its rook (e1h1). The move is
// one of the position's.
std::string FormatCoordinates(const Position& pos, Move move);
