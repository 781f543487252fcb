// A game's text as read, made into the game the checker found: a Finding
// tag with the verdict's kind, and where the analysis decides a result
// that the claims do not all give, that result in the Result tag and as
// the result token, the result comment replaced by words the checker
// reads back as that verdict, and the claims kept in ClaimedResult and
// ClaimedComment tags. Everything else stays byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "analysis/checked_game.h"

// What the correction reads of a game, held by the PGN output until the
// bytes after it (up to the next game's tags) are known.
struct GameToCorrect {
    std::string Text;  // from its first tag line to the next game's
    Verdict Judged;
    ResultCode HeaderResult, MovetextResult;
    bool HasResultTag;
    std::string ResultComment;
};

GameToCorrect GameToCorrectOf(const CheckedGame& game);

// Appends the game's corrected text to `out`.
void AppendCorrectedGame(std::string& out, const GameToCorrect& game);

// The words put in place of the result comment for a verdict, in braces:
// "{Black resigns}", "{Draw by 3-fold repetition}".
std::string VerdictWords(const Verdict& verdict);
