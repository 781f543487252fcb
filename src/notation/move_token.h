// Replaying one move token of the game.
#pragma once

#include <string_view>

// Records the token as the next ply's text, plays the legal move it names
// and notes the plies after which a fifty-move, repetition or material
// draw could be claimed. False, with the position unchanged, when the
// token names no legal move; the ply is counted either way. Pos.MoveList
// is not kept: whoever needs the legal moves generates them.
bool PlayMoveText(std::string_view token);
