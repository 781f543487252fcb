// Reading one move token against the moves of a position.
#pragma once

#include <string_view>

#include "engine/position.h"

// The index in pos.MoveList of the move the token names, or -1. Reads
// standard algebraic notation with the usual tolerances, the coordinate
// form (e2e4, e7e8q) and the long capture form (e4xd5). pos.MoveList must
// hold the legal moves of the position. Changes nothing.
int ParseSan(const Position& pos, std::string_view token);

// Plays the move that ParseSan would pick from the legal moves, found
// among the candidate moves with a legality test only for those that
// match the text; pos.Undo then describes it. False, with the position
// unchanged, when the token names no legal move. Leaves pos.MoveList
// alone and overwrites pos.Candidates.
bool PlayTokenMove(Position& pos, std::string_view token);
