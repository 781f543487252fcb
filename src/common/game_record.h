// The game being checked. One record lives for the whole run; each reader
// and the analysis write only their own fields, and only the fields the
// movetext reader and the analysis reset are cleared between games, so a
// game without a White, Black or Result tag keeps the previous game's value.
#pragma once

#include <cstdint>
#include <vector>

#include "common/result.h"
#include "common/text.h"

inline constexpr int MOVE_TEXT_MAX = 10;

// The token of one ply as read, cut to its first ten characters.
struct PlyText {
    std::uint8_t Length;
    char Chars[MOVE_TEXT_MAX];
};

struct GameRecord {
    // Tag-pair reader, only when the game has the tag.
    Text WhiteName;
    Text BlackName;
    ResultCode HeaderResult;
    // Which of the three the current game's section held (the others are
    // carried over from the game before).
    bool HasWhiteTag, HasBlackTag, HasResultTag;

    // Movetext reader, reset at the start of every game.
    ResultCode MovetextResult;
    Text ResultComment;
    std::int32_t IllegalPly;

    // Move-token step; the ply tables grow with the longest game and are
    // indexed by ply from 1 (entry 0 is unused).
    std::int32_t PlyCount;
    std::vector<PlyText> MoveText;
    std::vector<std::int32_t> PlyHalfmoveClock;
    std::int32_t FiftyClaimPly;
    std::int32_t RepetitionClaimPly;
    std::int32_t MaterialClaimPly;

    // Analysis, then the run driver.
    bool WhiteInsufficient;
    bool BlackInsufficient;
    ResultCode AnalysedResult;
    Text AnalysisText;
    std::int16_t WarningLevel;
};

extern constinit thread_local GameRecord Game;

inline std::string_view PlyTextView(const PlyText& text) {
    return std::string_view(text.Chars, text.Length);
}

inline std::string_view MoveTextOfPly(std::int32_t ply) {
    return PlyTextView(Game.MoveText[static_cast<std::size_t>(ply)]);
}

// Clears the fields that the movetext reader owns, at the start of a game.
void ResetMovetextFields();

// Clears the whole record, as it stands before the first game of a run.
void ResetGameRecord();
