#include "common/game_record.h"

constinit thread_local GameRecord Game{};

void TrimMoveTexts() {
    if (Game.MoveText.size() > 1) Game.MoveText.resize(1);
}

void ResetMovetextFields() {
    Game.MovetextResult = RESULT_UNFINISHED;
    ClearText(Game.ResultComment);
    Game.IllegalPly = 0;
    ClearText(Game.NotReplayedReason);
    ClearText(Game.StartFen);
    Game.PlyNumberOffset = 0;
    Game.RejectedLastToken = false;
    Game.PlyCount = 0;
    Game.FiftyClaimPly = 0;
    Game.RepetitionClaimPly = 0;
    Game.MaterialClaimPly = 0;
}

void ResetGameRecord() {
    ClearText(Game.WhiteName);
    ClearText(Game.BlackName);
    Game.HeaderResult = RESULT_DRAW;
    ResetMovetextFields();
    Game.WhiteInsufficient = false;
    Game.BlackInsufficient = false;
    Game.AnalysedResult = RESULT_UNFINISHED;
    ClearText(Game.AnalysisText);
    Game.WarningLevel = 0;
}
