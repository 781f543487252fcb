// The games as PGN (--write-pgn): every game once, duplicates left out,
// as read but for what the checker found (corrected_game.h); with
// --select only the games of a level or kind. Written whole, in place of
// the old file, when the run ends well.
#pragma once

#include <memory>
#include <string>

#include "analysis/finding.h"
#include "output/game_output.h"

// `selection` null: every game.
std::unique_ptr<GameOutput> MakePgnOutput(int descriptor, std::string name, const GameCondition* selection);
