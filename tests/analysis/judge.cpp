/*
 * Replays a game from a FEN and a string of tokens, runs the analysis on it and gathers the
 * verdict for the tests. Game, History and Pos outlive a call, so each call sets them up anew
 * before any token is played, and two calls must not overlap.
 */
#include "analysis/judge.h"

#include <sstream>

#include "analysis/verdict.h"
#include "common/game_record.h"
#include "engine/history.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/move_token.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

// The record and history the judged games replay into.
GameRecord Game;
PositionHistory History;

}  // namespace

Judgement Judge(const std::string& fen, const std::string& tokens, ResultCode claimed, const std::string& comment) {
    CreatePositionHistory(History);
    ResetGameRecord(Game);
    if (fen.empty())
        SetStartPosition(Pos);
    else
        SetPositionFromFen(fen);
    // A set-up position with a running clock gets distinct stand-ins for
    // the earlier entries of its run, so that they never repeat.
    const std::int32_t clock = Pos.HalfmoveClock;
    const std::int8_t epSquare = Pos.EpSquare;
    // The cap of 120 keeps -2 - k at -121 or above, within an int8.
    for (std::int32_t k = 0; k < clock && k < 120; ++k) {
        Pos.HalfmoveClock = k;
        Pos.EpSquare = static_cast<std::int8_t>(-2 - k);
        RecordPosition(History, Pos);
    }
    Pos.HalfmoveClock = clock;
    Pos.EpSquare = epSquare;
    RecordPosition(History, Pos);
    std::istringstream words(tokens);
    std::string word;
    while (words >> word) {
        if (word.back() == '.') continue;
        if (!PlayMoveText(Game, History, Pos, word)) {
            Game.IllegalPly = Game.PlyCount;
            break;
        }
    }
    Game.MovetextResult = claimed;
    StoreText(Game.ResultComment, comment);
    Judgement judgement;
    // Taken after the moves, not from the set-up, so that FenAfter can show whether the analysis
    // put Pos back.
    judgement.FenBefore = FormatFen(Pos);
    const Verdict verdict = AnalyseGame(Game, History, Pos);
    judgement.Verdict = verdict.Analysed;
    judgement.Kind = verdict.Kind;
    judgement.Text = std::string(TextView(verdict.AnalysisText));
    judgement.Level = verdict.Level;
    judgement.WhiteInsufficient = verdict.WhiteInsufficient;
    judgement.BlackInsufficient = verdict.BlackInsufficient;
    judgement.FenAfter = FormatFen(Pos);
    return judgement;
}
