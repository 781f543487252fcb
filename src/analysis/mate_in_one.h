// Looking for a mate in one of the side to move.
#pragma once

#include "common/text.h"
#include "engine/position.h"

// Appends ",but white could mate with e7e8q" (or black) to the text for
// the first mating move of pos.MoveList; leaves the position, its move
// list and its undo record exactly as they were.
void FindMateInOne(Position& pos, Text& analysisText);
