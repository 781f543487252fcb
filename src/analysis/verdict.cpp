#include "analysis/verdict.h"

#include "analysis/blocked_position.h"
#include "analysis/draw_claim.h"
#include "analysis/forfeit.h"
#include "analysis/material.h"
#include "engine/attacks.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/number_text.h"

namespace {

ResultCode Conclude(Verdict& verdict, ResultCode result, FindingKind kind, std::string_view appended) {
    AppendToText(verdict.AnalysisText, appended);
    // After an illegal move the game is the illegal move's, whatever more
    // its text says.
    if (verdict.Kind != FINDING_ILLEGAL_MOVE) verdict.Kind = kind;
    return result;
}

// The verdict on the board and the claims, into `verdict`; the result.
ResultCode Judge(const GameRecord& game, PositionHistory& history, Verdict& verdict) {
    if (game.NotReplayedWhy != REPLAYED) {
        // Nothing on the board to judge.
        verdict.Level = 4;
        verdict.AnalysisText = game.NotReplayedReason;
        verdict.Kind = game.NotReplayedWhy == NOT_REPLAYED_INVALID_FEN ? FINDING_INVALID_FEN
                       : game.NotReplayedWhy == NOT_REPLAYED_VARIANT   ? FINDING_VARIANT
                                                                       : FINDING_TOO_LONG;
        return RESULT_UNFINISHED;
    }
    if (!HasLegalMove()) {
        if (Pos.Side == WHITE && SquareAttacked(BLACK, PieceSquare[0])) {
            StoreText(verdict.AnalysisText, "black mates");
            verdict.Kind = FINDING_MATE;
            return RESULT_BLACK_WINS;
        }
        if (Pos.Side == BLACK && SquareAttacked(WHITE, PieceSquare[16])) {
            StoreText(verdict.AnalysisText, "white mates");
            verdict.Kind = FINDING_MATE;
            return RESULT_WHITE_WINS;
        }
        StoreText(verdict.AnalysisText, "stalemate");
        verdict.Kind = FINDING_STALEMATE;
        return RESULT_DRAW;
    }

    // The result as it stands before the claims are weighed: the board has
    // moves, or an illegal move hands the game to the other side.
    ResultCode provisional = RESULT_NOT_OVER;
    if (game.IllegalPly != 0) {
        const bool whiteMoved = AbsolutePly(game, game.IllegalPly) % 2 != 0;
        provisional = whiteMoved ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
        verdict.Level = 1;
        verdict.Kind = FINDING_ILLEGAL_MOVE;
        StoreText(verdict.AnalysisText, "illegal move " + PlyLabel(AbsolutePly(game, game.IllegalPly)) +
                                            std::string(MoveTextOfPly(game, game.IllegalPly)) + " ");
    }

    const MaterialCensus census = TakeMaterialCensus();
    if (BothSidesInsufficient(census)) {
        verdict.WhiteInsufficient = true;
        verdict.BlackInsufficient = true;
        return Conclude(verdict, RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL, "insufficient material on both sides");
    }
    verdict.WhiteInsufficient = CannotMate(census, WHITE);
    verdict.BlackInsufficient = CannotMate(census, BLACK);

    const ResultCode claimed = game.MovetextResult;
    const bool whiteWinning =
        provisional == RESULT_WHITE_WINS || (provisional == RESULT_NOT_OVER && claimed == RESULT_WHITE_WINS);
    const bool blackWinning =
        provisional == RESULT_BLACK_WINS || (provisional == RESULT_NOT_OVER && claimed == RESULT_BLACK_WINS);
    if (whiteWinning && verdict.WhiteInsufficient)
        return Conclude(verdict, RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL, "white has insufficient material");
    if (blackWinning && verdict.BlackInsufficient)
        return Conclude(verdict, RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL, "black has insufficient material");

    const SideMaterial& w = census.White;
    const SideMaterial& b = census.Black;
    if (Pos.EpSquare == NO_SQUARE && w.Pawns > 0 && b.Pawns > 0 &&
        w.Pieces == w.Pawns + w.LightBishops + w.DarkBishops && b.Pieces == b.Pawns + b.LightBishops + b.DarkBishops &&
        BlockedPosition(w.Pieces + b.Pieces == w.Pawns + b.Pawns))
        return Conclude(verdict, RESULT_DRAW, FINDING_BLOCKED_POSITION, "blocked position");

    if (provisional != RESULT_NOT_OVER) return provisional;

    if (claimed != RESULT_DRAW) {
        const Text& comment = game.ResultComment;
        // A game left unfinished is that, whatever its comment says.
        verdict.Kind = claimed == RESULT_UNFINISHED ? FINDING_UNFINISHED : FINDING_UNKNOWN_REASON;
        const auto kindUnlessUnfinished = [&](FindingKind kind) {
            if (claimed != RESULT_UNFINISHED) verdict.Kind = kind;
        };
        // A runner's forfeit for an illegal move is checked on the board.
        std::string_view reason = TextView(comment);
        if (reason.starts_with('{')) reason.remove_prefix(1);
        if (reason.ends_with('}')) reason.remove_suffix(1);
        const NamedForfeit forfeit = game.RunnerReason ? FindForfeit(reason) : NamedForfeit{};
        if (forfeit.Found) {
            const std::int8_t winner = claimed == RESULT_WHITE_WINS   ? WHITE
                                       : claimed == RESULT_BLACK_WINS ? BLACK
                                                                      : NO_SIDE;
            if (ForfeitMoveIsLegal(forfeit)) {
                verdict.Level = 4;
                verdict.Kind = FINDING_FALSE_FORFEIT;
                verdict.FalseClaimBy = winner;
                StoreText(verdict.AnalysisText, "false forfeit: " + std::string(forfeit.Move) + " is legal");
                return RESULT_UNFINISHED;
            }
            kindUnlessUnfinished(FINDING_ILLEGAL_MOVE);
            if (winner != NO_SIDE) verdict.IllegalBy = static_cast<std::int8_t>(winner == WHITE ? BLACK : WHITE);
            StoreText(verdict.AnalysisText, "forfeit for illegal move " + std::string(forfeit.Move));
            return claimed;
        }
        if (TextContains(comment, "resign")) {
            StoreText(verdict.AnalysisText, claimed == RESULT_WHITE_WINS ? "black resigns" : "white resigns");
            kindUnlessUnfinished(FINDING_RESIGNATION);
        } else if (TextContains(comment, "on time")) {
            verdict.Level = 1;
            if (TextContains(comment, "award")) {
                StoreText(verdict.AnalysisText, "awarded??");
                kindUnlessUnfinished(FINDING_ADJUDICATION);
            } else {
                StoreText(verdict.AnalysisText, "win on time" + MaterialText(census));
                kindUnlessUnfinished(FINDING_TIME);
            }
        } else if (TextContains(comment, "award")) {
            verdict.Level = 1;
            StoreText(verdict.AnalysisText, "awarded??");
            kindUnlessUnfinished(FINDING_ADJUDICATION);
        } else {
            StoreText(verdict.AnalysisText, "unknown reason");
        }
        return claimed;
    }
    GenerateMoves();
    return DrawClaimVerdict(census, game, history, verdict);
}

}  // namespace

Verdict AnalyseGame(const GameRecord& game, PositionHistory& history) {
    Verdict verdict;
    verdict.Level = 0;
    verdict.Kind = FINDING_UNKNOWN_REASON;
    ClearText(verdict.AnalysisText);
    verdict.IllegalBy = game.IllegalPly == 0 ? NO_SIDE
                        : AbsolutePly(game, game.IllegalPly) % 2 != 0 ? WHITE
                                                                      : BLACK;
    verdict.FalseClaimBy = NO_SIDE;
    verdict.WhiteInsufficient = false;
    verdict.BlackInsufficient = false;
    verdict.Analysed = Judge(game, history, verdict);
    return verdict;
}
