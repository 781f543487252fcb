/*
 * Readies one GameRecord for game after game: the full reset ends with the movetext reset, which
 * reuses the first block of ply texts when there is one.
 */
#include "common/game_record.h"

#include <cstring>

void TrimMoveTexts(GameRecord& game) {
    // Block 0 ends at ply 4095, so texts from ply 4096 on are gone after this. An empty list stays
    // empty: resizing it to 1 would add a null block that ResetMovetextFields takes for a ready
    // one.
    if (game.MoveText.size() > 1) game.MoveText.resize(1);
}

void ResetMovetextFields(GameRecord& game) {
    // A new block's entries are uninitialised, so a ply's text must be written before it is read.
    if (game.MoveText.empty()) game.MoveText.emplace_back(new PlyText[PLY_BLOCK]);
    game.MovetextResult = RESULT_UNFINISHED;
    ClearText(game.ResultComment);
    game.IllegalPly = 0;
    ClearText(game.NotReplayedReason);
    game.NotReplayedWhy = REPLAYED;
    ClearText(game.StartFen);
    game.PlyNumberOffset = 0;
    game.RejectedLastToken = false;
    game.CommentCutReplay = false;
    game.RunnerReason = false;
    game.Reason = REASON_NONE;
    ClearText(game.LastComment);
    game.BookPlies = 0;
    game.UnclosedComment = false;
    game.PlyCount = 0;
    game.FiftyClaimPly = 0;
    game.RepetitionClaimPly = 0;
    game.MaterialClaimPly = 0;
}

void ResetGameRecord(GameRecord& game) {
    ClearText(game.WhiteName);
    ClearText(game.BlackName);
    game.HeaderResult = RESULT_DRAW;
    game.HasWhiteTag = game.HasBlackTag = game.HasResultTag = false;
    game.WhiteEscaped = game.BlackEscaped = false;
    game.FenTagNotRead = false;
    game.HasFenTag = game.HasVariantTag = false;
    std::memset(game.HasRecordTag, 0, sizeof game.HasRecordTag);
    game.Offset = 0;
    game.ReadText = {};
    game.ReadTextOffset = 0;
    ResetMovetextFields(game);
}
