// The claims' last word on a verdict, and whether the game is reported.
#pragma once

#include <cstdint>

#include "analysis/verdict.h"
#include "common/game_record.h"

// What the claims of the movetext make of the verdict (nothing here
// depends on the tags): a verdict other than the result token is level 4;
// a mate the comment names that is not on the board turns the game
// against the side that claimed it, unless an arbiter awarded it; a
// decided game in which a draw could have been claimed is level 1.
void SettleClaims(const GameRecord& game, Verdict& verdict);

// How a settled game stands in the report at the run's level.
struct Settlement {
    bool Reported;
    // The level the outputs show: a reported game whose Result tag
    // disagrees with the verdict is level 4.
    std::int16_t Level;
};

// A game is reported when it is unfinished, its Result tag and result
// token disagree, its result token and verdict disagree, its level is
// above the threshold, or it repeats an earlier game that the report
// notes (`notedDuplicate`).
Settlement SettleReport(ResultCode header, ResultCode movetext, const Verdict& verdict, std::int16_t threshold,
                        bool notedDuplicate = false);

// Whether the report may hold a game whatever its Result tag turns out to
// be: on the threaded run a game without its own tag takes the one before.
bool MayBeReported(bool hasResultTag, ResultCode header, ResultCode movetext, const Verdict& verdict,
                   std::int16_t threshold);

// The level the outputs show of the game if it is reported, whatever its
// Result tag turns out to be: 4 for a game without its own, which may
// take one that disagrees with the verdict.
std::int16_t MostReportedLevel(bool hasResultTag, ResultCode header, ResultCode movetext, const Verdict& verdict);
