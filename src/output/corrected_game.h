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

// What the correction reads of the game but its text.
GameToCorrect GameToCorrectOf(const CheckedGame& game);

// Appends the game's corrected text to `out`.
void AppendCorrectedGame(std::string& out, const GameToCorrect& game);

// For a game whose results need no correcting: its text in two pieces,
// `text` (from its first tag line) and `after` (the bytes up to the next
// game's), appended as AppendCorrectedGame appends the two together,
// without putting them together first; false, with nothing appended, when
// the game needs correcting, or `text` holds no tag section or one that
// reaches its end.
bool AppendUncorrectedGame(std::string& out, const GameToCorrect& game, std::string_view text,
                           std::string_view after);

// The words put in place of the result comment for a verdict, in braces:
// "{Black resigns}", "{Draw by 3-fold repetition}".
std::string VerdictWords(const Verdict& verdict);
