// Playing and taking back one move on a position.
#pragma once

#include "engine/position.h"

// Plays a move that GenerateMoves produced for this position. False when it
// would leave the mover's king attacked, or castles out of, through or into
// check; the position is then exactly as before.
bool MakeMove(Position& pos, Move move);

// Takes back the move in pos.Undo; valid only right after the accepted
// MakeMove that filled it.
void UnmakeMove(Position& pos);
