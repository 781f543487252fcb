// Reading and replaying the movetext of one game.
#pragma once

#include "pgn/game_reading.h"

// Sets the start position and replays every move token up to the result
// token, the first illegal move or the first text comment, recording the
// claimed result and the result comment. Evaluation comments ({+0.31/11},
// {-1.05/9}, {0.00/1}) are passed over.
void ReadMovetext(GameReading& reading);

// Called on a "{": passes over an evaluation comment, or takes a text
// comment as the result comment and reads the result after it.
void ReadComment(GameReading& reading);

// Passes over the rest of the game up to the next tag line, noting any
// result text on the way.
void ReadRestOfGame(GameReading& reading);

// Looks for the game's result after an illegal move without playing it.
void ReadAfterIllegalMove(GameReading& reading);
