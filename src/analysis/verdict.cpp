#include "analysis/verdict.h"

#include "analysis/blocked_position.h"
#include "analysis/draw_claim.h"
#include "analysis/material.h"
#include "common/game_record.h"
#include "engine/attacks.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/fen.h"

namespace {

ResultCode Conclude(ResultCode verdict, std::string_view appended) {
    AppendToText(Game.AnalysisText, appended);
    return verdict;
}

}  // namespace

ResultCode AnalyseGame() {
    Game.WarningLevel = 0;
    Game.WhiteInsufficient = false;
    Game.BlackInsufficient = false;
    if (Game.NotReplayedReason.Length != 0) {
        // Nothing on the board to judge.
        Game.WarningLevel = 4;
        Game.AnalysisText = Game.NotReplayedReason;
        return RESULT_UNFINISHED;
    }
    if (!HasLegalMove()) {
        if (Pos.Side == WHITE && SquareAttacked(BLACK, PieceSquare[0])) {
            StoreText(Game.AnalysisText, "black mates");
            return RESULT_BLACK_WINS;
        }
        if (Pos.Side == BLACK && SquareAttacked(WHITE, PieceSquare[16])) {
            StoreText(Game.AnalysisText, "white mates");
            return RESULT_WHITE_WINS;
        }
        StoreText(Game.AnalysisText, "stalemate");
        return RESULT_DRAW;
    }

    // The result as it stands before the claims are weighed: the board has
    // moves, or an illegal move hands the game to the other side.
    ResultCode provisional = RESULT_NOT_OVER;
    if (Game.IllegalPly != 0) {
        const bool whiteMoved = AbsolutePly(Game.IllegalPly) % 2 != 0;
        provisional = whiteMoved ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
        Game.WarningLevel = 1;
        StoreText(Game.AnalysisText, "illegal move " + PlyLabel(AbsolutePly(Game.IllegalPly)) +
                                         std::string(MoveTextOfPly(Game.IllegalPly)) + " ");
    } else {
        ClearText(Game.AnalysisText);
    }
    Game.AnalysedResult = provisional;

    const MaterialCensus census = TakeMaterialCensus();
    if (BothSidesInsufficient(census)) {
        Game.WhiteInsufficient = true;
        Game.BlackInsufficient = true;
        return Conclude(RESULT_DRAW, "insufficient material on both sides");
    }
    Game.WhiteInsufficient = CannotMate(census, WHITE);
    Game.BlackInsufficient = CannotMate(census, BLACK);

    const ResultCode claimed = Game.MovetextResult;
    const bool whiteWinning =
        provisional == RESULT_WHITE_WINS || (provisional == RESULT_NOT_OVER && claimed == RESULT_WHITE_WINS);
    const bool blackWinning =
        provisional == RESULT_BLACK_WINS || (provisional == RESULT_NOT_OVER && claimed == RESULT_BLACK_WINS);
    if (whiteWinning && Game.WhiteInsufficient) return Conclude(RESULT_DRAW, "white has insufficient material");
    if (blackWinning && Game.BlackInsufficient) return Conclude(RESULT_DRAW, "black has insufficient material");

    const SideMaterial& w = census.White;
    const SideMaterial& b = census.Black;
    if (Pos.EpSquare == NO_SQUARE && w.Pawns > 0 && b.Pawns > 0 &&
        w.Pieces == w.Pawns + w.LightBishops + w.DarkBishops && b.Pieces == b.Pawns + b.LightBishops + b.DarkBishops &&
        BlockedPosition(w.Pieces + b.Pieces == w.Pawns + b.Pawns))
        return Conclude(RESULT_DRAW, "blocked position");

    if (provisional != RESULT_NOT_OVER) return provisional;

    if (claimed != RESULT_DRAW) {
        const Text& comment = Game.ResultComment;
        if (TextContains(comment, "resign")) {
            StoreText(Game.AnalysisText, claimed == RESULT_WHITE_WINS ? "black resigns" : "white resigns");
        } else if (TextContains(comment, "on time")) {
            Game.WarningLevel = 1;
            if (TextContains(comment, "award"))
                StoreText(Game.AnalysisText, "awarded??");
            else
                StoreText(Game.AnalysisText, "win on time" + MaterialText(census));
        } else if (TextContains(comment, "award")) {
            Game.WarningLevel = 1;
            StoreText(Game.AnalysisText, "awarded??");
        } else {
            StoreText(Game.AnalysisText, "unknown reason");
        }
        return claimed;
    }
    GenerateMoves();
    return DrawClaimVerdict(census);
}
