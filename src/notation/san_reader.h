// Reading one move token against the legal moves of the live position.
#pragma once

#include <string_view>

// The index in Pos.MoveList of the move the token names, or -1. Reads
// standard algebraic notation with the usual tolerances, the coordinate
// form (e2e4, e7e8q) and the long capture form (e4xd5). Pos.MoveList must
// hold the legal moves of the position. Changes nothing.
int ParseSan(std::string_view token);
