#include "analysis/settle.h"

#include "engine/position.h"

void SettleClaims(const GameRecord& game, Verdict& verdict) {
    if (verdict.Analysed != game.MovetextResult) verdict.Level = 4;
    // A game that was not replayed keeps its reason; no claim can be weighed.
    if (game.NotReplayedWhy != REPLAYED) return;

    // A mate named in the comment but not on the board turns against the
    // side that claimed it, unless an arbiter awarded the game, or the
    // board already answered whether a mate stands (a mate, a stalemate,
    // too little material). Under the runners' rule a mate is named by
    // the kind of the reason.
    const bool namesMate = game.RunnerReason
                               ? game.Reason == REASON_MATE
                               : TextContains(game.ResultComment, "mates") || TextContains(game.ResultComment, "Mates");
    if (game.MovetextResult != RESULT_DRAW && game.IllegalPly == 0 && !FindingOf(verdict.Kind).BoardAnswersMate &&
        namesMate) {
        if (TextContains(game.ResultComment, "award")) {
            verdict.Level = 1;
        } else {
            if (game.MovetextResult == RESULT_WHITE_WINS) {
                verdict.Analysed = RESULT_BLACK_WINS;
                verdict.FalseClaimBy = WHITE;
            }
            if (game.MovetextResult == RESULT_BLACK_WINS) {
                verdict.Analysed = RESULT_WHITE_WINS;
                verdict.FalseClaimBy = BLACK;
            }
            verdict.Kind = FINDING_FALSE_MATE_CLAIM;
            // These texts, "insuff.material" too, are kept byte for byte on
            // purpose: stored reports and their readers depend on them.
            StoreText(verdict.AnalysisText, "no mate on board");
            if (verdict.Analysed == RESULT_BLACK_WINS && verdict.BlackInsufficient) {
                verdict.Analysed = RESULT_DRAW;
                StoreText(verdict.AnalysisText, "no mate on board,but black has insuff.material");
            } else if (verdict.Analysed == RESULT_WHITE_WINS && verdict.WhiteInsufficient) {
                verdict.Analysed = RESULT_DRAW;
                StoreText(verdict.AnalysisText, "no mate on board,but white has insuff.material");
            }
        }
    }

    if (verdict.Analysed != RESULT_DRAW &&
        (game.FiftyClaimPly != 0 || game.RepetitionClaimPly != 0 || game.MaterialClaimPly != 0))
        verdict.Level = 1;
}

namespace {

bool IsReported(ResultCode header, ResultCode movetext, ResultCode analysed, std::int16_t level,
                std::int16_t threshold) {
    return movetext == RESULT_UNFINISHED || header != movetext || movetext != analysed || level > threshold;
}

}  // namespace

Settlement SettleReport(ResultCode header, ResultCode movetext, const Verdict& verdict, std::int16_t threshold,
                        bool notedDuplicate) {
    Settlement settlement{notedDuplicate || IsReported(header, movetext, verdict.Analysed, verdict.Level, threshold),
                          verdict.Level};
    if (settlement.Reported && header != verdict.Analysed) settlement.Level = 4;
    return settlement;
}

bool MayBeReported(bool hasResultTag, ResultCode header, ResultCode movetext, const Verdict& verdict,
                   std::int16_t threshold) {
    return !hasResultTag || IsReported(header, movetext, verdict.Analysed, verdict.Level, threshold);
}

std::int16_t MostReportedLevel(bool hasResultTag, ResultCode header, ResultCode movetext, const Verdict& verdict) {
    if (!hasResultTag) return 4;
    // Settled as reported (a noted duplicate is, whatever the threshold).
    return SettleReport(header, movetext, verdict, 0, true).Level;
}
