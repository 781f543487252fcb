// Recognising positions whose pawns are locked and that no king or bishop
// can break into.
#pragma once

#include "engine/position.h"

// True when every pawn is blocked head-on and no king or bishop can reach
// an unprotected enemy pawn (or, for a bishop, a square an enemy pawn
// attacks). `noBishops` skips the bishop floods.
bool BlockedPosition(const Position& pos, bool noBishops);
