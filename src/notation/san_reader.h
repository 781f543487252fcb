// Reading one move token against the moves of the live position.
#pragma once

#include <string_view>

#include "engine/position.h"

// The index in Pos.MoveList of the move the token names, or -1. Reads
// standard algebraic notation with the usual tolerances, the coordinate
// form (e2e4, e7e8q) and the long capture form (e4xd5). Pos.MoveList must
// hold the legal moves of the position. Changes nothing.
int ParseSan(std::string_view token);

// Plays the move that ParseSan would pick from the legal moves, found
// among the candidate moves with a legality test only for those that
// match the text; Pos.Undo then describes it. False, with the position
// unchanged, when the token names no legal move. Leaves Pos.MoveList
// alone and overwrites Candidates.
bool PlayTokenMove(std::string_view token);
