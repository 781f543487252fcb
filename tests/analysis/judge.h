// Judging a game given as a set-up position and its move tokens.
#pragma once

#include <string>

#include "analysis/finding.h"
#include "common/result.h"

struct Judgement {
    ResultCode Verdict;
    FindingKind Kind;
    std::string Text;
    int Level;
    bool WhiteInsufficient;
    bool BlackInsufficient;
    std::string FenAfter;  // the position after the analysis, which must be the final one
    std::string FenBefore;
};

// Sets the position (a FEN, or "" for the start), plays the tokens with
// the move-token step (the first refused one becomes the illegal ply),
// sets the claimed result and comment and runs the analysis.
Judgement Judge(const std::string& fen, const std::string& tokens, ResultCode claimed,
                const std::string& comment = "");
