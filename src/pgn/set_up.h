// A game's start from its tags: a FEN tag (with --setup), a Chess960 or
// another variant's Variant tag.
#pragma once

#include "pgn/game_reading.h"

// A set-up game starts from its FEN tag; false, with the reason stored,
// when the game is not to be replayed at all. A game of a Chess960
// variant, or whose FEN names its castling rooks by file letter, is played
// by the Chess960 rules.
bool SetUpFromTags(GameReading& r);
