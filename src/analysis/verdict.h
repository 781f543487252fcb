// The verdict on a game's result: what the analysis of the final position
// and the claims finds, before the claims' last word (settle.h).
#pragma once

#include <cstdint>

#include "analysis/finding.h"
#include "common/game_record.h"
#include "common/result.h"
#include "common/text.h"
#include "engine/history.h"
#include "engine/position.h"

inline constexpr std::int8_t NO_SIDE = -1;

// What the verdict holds besides its text (a game kept for the settling
// keeps its text apart, in fewer bytes).
struct VerdictFacts {
    ResultCode Analysed;     // the result the game ought to have
    FindingKind Kind;
    std::int16_t Level;      // warning level, 0 to 4
    std::int8_t IllegalBy;      // WHITE or BLACK, who made the illegal move; NO_SIDE
    std::int8_t FalseClaimBy;   // WHITE or BLACK, whose claim was found false; NO_SIDE
    // Whether each side lacks the material to mate, for the claims' rules.
    bool WhiteInsufficient;
    bool BlackInsufficient;
    // A runner's forfeit for an illegal move that stands: where the move it
    // names stands in the game's result comment (length 0 for none named).
    std::uint8_t ForfeitMoveAt;
    std::uint8_t ForfeitMoveLength;
};

struct Verdict : VerdictFacts {
    Text AnalysisText;  // as the report writes it between braces
};

// Judges the position, the final one of the game, against the claims the
// record holds. The position is unchanged; the history is the game's.
Verdict AnalyseGame(const GameRecord& game, PositionHistory& history, Position& pos);
