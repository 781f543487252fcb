// The JSON Lines record of every game: one object a line, keys in a fixed
// order, null for a missing value, written out in batches of whole lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "output/game_output.h"

// The parts of the line that depend on the game alone, which a worker of
// the threaded run makes ahead (PreparedTexts): from ,"offset" to the
// analysis, and from ,"plies" to the illegal move.
void AppendJsonHead(std::string& out, const CheckedGame& game);
void AppendJsonTail(std::string& out, const CheckedGame& game);

// Each game's line ends with LF. In its strings valid UTF-8 is copied and
// any other byte taken as the Latin-1 character of the same number, so
// every line is valid UTF-8 whatever the input holds.
std::unique_ptr<GameOutput> MakeJsonOutput(int descriptor, std::string name);
