// The ratings (--ratings): the tally of the run's games by player pairs,
// printed after the run, after the summary and where it goes, as aligned
// tables or as CSV, unless the run failed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "output/game_output.h"

enum RatingsForm { RATINGS_NONE, RATINGS_TABLE, RATINGS_CSV };

// `anchor` names the player held at 0 in the rating list; empty for none.
std::unique_ptr<GameOutput> MakeRatingsOutput(RatingsForm form, std::string anchor, std::FILE* stream);
