// The verdict on a game's result.
#pragma once

#include "common/result.h"

// Judges the final position against the claims of the movetext: returns
// the result the game ought to have and sets AnalysisText, WarningLevel
// and the two insufficient-material flags. The position is unchanged.
ResultCode AnalyseGame();
