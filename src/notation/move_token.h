// Replaying one move token of the game.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/game_record.h"
#include "engine/history.h"

// Records the token as the game's next ply text, plays the legal move it
// names on the position, records the new position in the history and
// notes the plies after which a fifty-move, repetition or material draw
// could be claimed. False, with the position unchanged, when the token
// names no legal move; the ply is counted either way. pos.MoveList is not
// kept: whoever needs the legal moves generates them.
bool PlayMoveText(GameRecord& game, PositionHistory& history, Position& pos, std::string_view token);

// The token's characters readable this far from its first: the reader's
// token text holds them.
inline constexpr std::size_t PADDED_TOKEN_BYTES = 16;

// PlayMoveText for a token readable for PADDED_TOKEN_BYTES from its first
// character, whatever its length, on a record whose movetext fields were
// reset (ResetMovetextFields makes its first block of ply texts ready):
// the ply's text is stored in one move.
bool PlayPaddedMoveText(GameRecord& game, PositionHistory& history, Position& pos, std::string_view token);
