#include "analysis/judge.h"

#include <sstream>

#include "analysis/verdict.h"
#include "common/game_record.h"
#include "engine/history.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/move_token.h"
#include "support/set_position.h"

Judgement Judge(const std::string& fen, const std::string& tokens, ResultCode claimed, const std::string& comment) {
    CreatePositionHistory();
    ResetGameRecord();
    if (fen.empty())
        SetStartPosition();
    else
        SetPositionFromFen(fen);
    // A set-up position with a running clock gets distinct stand-ins for
    // the earlier entries of its run, so that they never repeat.
    const std::int32_t clock = Pos.HalfmoveClock;
    const std::int8_t epSquare = Pos.EpSquare;
    for (std::int32_t k = 0; k < clock && k < 120; ++k) {
        Pos.HalfmoveClock = k;
        Pos.EpSquare = static_cast<std::int8_t>(-2 - k);
        RecordPosition();
    }
    Pos.HalfmoveClock = clock;
    Pos.EpSquare = epSquare;
    RecordPosition();
    std::istringstream words(tokens);
    std::string word;
    while (words >> word) {
        if (word.back() == '.') continue;
        if (!PlayMoveText(word)) {
            Game.IllegalPly = Game.PlyCount;
            break;
        }
    }
    Game.MovetextResult = claimed;
    StoreText(Game.ResultComment, comment);
    Judgement judgement;
    judgement.FenBefore = FormatFen(Pos);
    judgement.Verdict = AnalyseGame();
    judgement.Text = std::string(TextView(Game.AnalysisText));
    judgement.Level = Game.WarningLevel;
    judgement.WhiteInsufficient = Game.WhiteInsufficient;
    judgement.BlackInsufficient = Game.BlackInsufficient;
    judgement.FenAfter = FormatFen(Pos);
    return judgement;
}
