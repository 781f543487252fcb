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

// Each step of the judgement either decides the result (true, with the
// verdict and the result set) or leaves it to the next.
struct Judgement {
    const GameRecord& Game;
    PositionHistory& History;
    Position& Board;
    Verdict& Outcome;
    ResultCode Result = RESULT_NOT_OVER;
    // The result before the claims are weighed: an illegal move hands the
    // game to the other side.
    ResultCode Provisional = RESULT_NOT_OVER;
    MaterialCensus Census{};
};

bool Decide(Judgement& j, ResultCode result) {
    j.Result = result;
    return true;
}

bool Conclude(Judgement& j, ResultCode result, FindingKind kind, std::string_view appended) {
    AppendToText(j.Outcome.AnalysisText, appended);
    // After an illegal move the game is the illegal move's, whatever more
    // its text says.
    if (j.Outcome.Kind != FINDING_ILLEGAL_MOVE) j.Outcome.Kind = kind;
    return Decide(j, result);
}

// Nothing on the board to judge.
bool NotReplayed(Judgement& j) {
    if (j.Game.NotReplayedWhy == REPLAYED) return false;
    j.Outcome.Level = 4;
    j.Outcome.AnalysisText = j.Game.NotReplayedReason;
    j.Outcome.Kind = j.Game.NotReplayedWhy == NOT_REPLAYED_INVALID_FEN ? FINDING_INVALID_FEN
                     : j.Game.NotReplayedWhy == NOT_REPLAYED_VARIANT   ? FINDING_VARIANT
                                                                       : FINDING_TOO_LONG;
    return Decide(j, RESULT_UNFINISHED);
}

// Mate or stalemate on the board.
bool BoardOver(Judgement& j) {
    Position& pos = j.Board;
    if (HasLegalMove(pos)) return false;
    Verdict& verdict = j.Outcome;
    if (pos.Side == WHITE && SquareAttacked(pos, BLACK, pos.PieceSquare[0])) {
        StoreText(verdict.AnalysisText, "black mates");
        verdict.Kind = FINDING_MATE;
        return Decide(j, RESULT_BLACK_WINS);
    }
    if (pos.Side == BLACK && SquareAttacked(pos, WHITE, pos.PieceSquare[16])) {
        StoreText(verdict.AnalysisText, "white mates");
        verdict.Kind = FINDING_MATE;
        return Decide(j, RESULT_WHITE_WINS);
    }
    StoreText(verdict.AnalysisText, "stalemate");
    verdict.Kind = FINDING_STALEMATE;
    return Decide(j, RESULT_DRAW);
}

// An illegal move hands the game to the other side, unless the material
// or a blocked position makes it a draw.
void IllegalMove(Judgement& j) {
    const GameRecord& game = j.Game;
    if (game.IllegalPly == 0) return;
    const bool whiteMoved = AbsolutePly(game, game.IllegalPly) % 2 != 0;
    j.Provisional = whiteMoved ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
    j.Outcome.Level = 1;
    j.Outcome.Kind = FINDING_ILLEGAL_MOVE;
    StoreText(j.Outcome.AnalysisText, "illegal move " + PlyLabel(AbsolutePly(game, game.IllegalPly)) +
                                          std::string(MoveTextOfPly(game, game.IllegalPly)) + " ");
}

// Too little material to mate: on both sides a draw; for the side the
// game goes to, a draw too.
bool Material(Judgement& j) {
    Verdict& verdict = j.Outcome;
    j.Census = TakeMaterialCensus(j.Board);
    if (BothSidesInsufficient(j.Census)) {
        verdict.WhiteInsufficient = true;
        verdict.BlackInsufficient = true;
        return Conclude(j, RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL, "insufficient material on both sides");
    }
    verdict.WhiteInsufficient = CannotMate(j.Census, WHITE);
    verdict.BlackInsufficient = CannotMate(j.Census, BLACK);
    const ResultCode claimed = j.Game.MovetextResult;
    const bool open = j.Provisional == RESULT_NOT_OVER;
    const bool whiteWinning = j.Provisional == RESULT_WHITE_WINS || (open && claimed == RESULT_WHITE_WINS);
    const bool blackWinning = j.Provisional == RESULT_BLACK_WINS || (open && claimed == RESULT_BLACK_WINS);
    if (whiteWinning && verdict.WhiteInsufficient)
        return Conclude(j, RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL, "white has insufficient material");
    if (blackWinning && verdict.BlackInsufficient)
        return Conclude(j, RESULT_DRAW, FINDING_INSUFFICIENT_MATERIAL, "black has insufficient material");
    return false;
}

bool Blocked(Judgement& j) {
    const SideMaterial& w = j.Census.White;
    const SideMaterial& b = j.Census.Black;
    if (j.Board.EpSquare == NO_SQUARE && w.Pawns > 0 && b.Pawns > 0 &&
        w.Pieces == w.Pawns + w.LightBishops + w.DarkBishops && b.Pieces == b.Pawns + b.LightBishops + b.DarkBishops &&
        BlockedPosition(j.Board, w.Pieces + b.Pieces == w.Pawns + b.Pawns))
        return Conclude(j, RESULT_DRAW, FINDING_BLOCKED_POSITION, "blocked position");
    return false;
}

// A game left unfinished is that, whatever its comment says.
void KindUnlessUnfinished(Judgement& j, FindingKind kind) {
    if (j.Game.MovetextResult != RESULT_UNFINISHED) j.Outcome.Kind = kind;
}

// The claimed result's side, or NO_SIDE for "*".
std::int8_t SideAwarded(ResultCode claimed) {
    if (claimed == RESULT_WHITE_WINS) return WHITE;
    if (claimed == RESULT_BLACK_WINS) return BLACK;
    return NO_SIDE;
}

// A runner's forfeit for an illegal move: the move it names (if it names
// one) is tried on the board. Legal, the forfeit is false; else it stands.
void JudgeForfeit(Judgement& j, const NamedForfeit& forfeit, std::string_view comment) {
    Verdict& verdict = j.Outcome;
    const ResultCode claimed = j.Game.MovetextResult;
    const std::int8_t winner = SideAwarded(claimed);
    if (forfeit.Found && ForfeitMoveIsLegal(j.Board, forfeit)) {
        verdict.Level = 4;
        verdict.Kind = FINDING_FALSE_FORFEIT;
        verdict.FalseClaimBy = winner;
        StoreText(verdict.AnalysisText, "false forfeit: " + std::string(forfeit.Move) + " is legal");
        Decide(j, RESULT_UNFINISHED);
        return;
    }
    KindUnlessUnfinished(j, FINDING_ILLEGAL_MOVE);
    if (winner != NO_SIDE) verdict.IllegalBy = static_cast<std::int8_t>(winner == WHITE ? BLACK : WHITE);
    if (forfeit.Found) {
        StoreText(verdict.AnalysisText, "forfeit for illegal move " + std::string(forfeit.Move));
        verdict.ForfeitMoveAt = static_cast<std::uint8_t>(forfeit.Word.data() - comment.data());
        verdict.ForfeitMoveLength = static_cast<std::uint8_t>(forfeit.Word.size());
    } else {
        StoreText(verdict.AnalysisText, "forfeit for illegal move");
    }
    Decide(j, claimed);
}

// A decisive result (or "*") claimed, the board not over: what its
// comment says under the Winboard rule, by its words.
void WinboardDecisiveClaim(Judgement& j) {
    const Text& comment = j.Game.ResultComment;
    const ResultCode claimed = j.Game.MovetextResult;
    Verdict& verdict = j.Outcome;
    if (TextContains(comment, "resign")) {
        StoreText(verdict.AnalysisText, claimed == RESULT_WHITE_WINS ? "black resigns" : "white resigns");
        KindUnlessUnfinished(j, FINDING_RESIGNATION);
    } else if (TextContains(comment, "on time")) {
        verdict.Level = 1;
        if (TextContains(comment, "award")) {
            StoreText(verdict.AnalysisText, "awarded??");
            KindUnlessUnfinished(j, FINDING_ADJUDICATION);
        } else {
            StoreText(verdict.AnalysisText, "win on time" + MaterialText(j.Census));
            KindUnlessUnfinished(j, FINDING_TIME);
        }
    } else if (TextContains(comment, "award")) {
        verdict.Level = 1;
        StoreText(verdict.AnalysisText, "awarded??");
        KindUnlessUnfinished(j, FINDING_ADJUDICATION);
    } else {
        StoreText(verdict.AnalysisText, "unknown reason");
    }
    Decide(j, claimed);
}

// The same under the runners' rule, by the kind of the reason given.
void RunnerDecisiveClaim(Judgement& j) {
    const ResultCode claimed = j.Game.MovetextResult;
    Verdict& verdict = j.Outcome;
    switch (j.Game.Reason) {
        case REASON_RESIGNATION:
        case REASON_AGREEMENT:  // "White wins by agreement": Black gave up
        case REASON_NORMAL:     // lichess: a decisive end with no mate on the board
            StoreText(verdict.AnalysisText, claimed == RESULT_WHITE_WINS ? "black resigns" : "white resigns");
            KindUnlessUnfinished(j, FINDING_RESIGNATION);
            break;
        case REASON_TIME:
            verdict.Level = 1;
            StoreText(verdict.AnalysisText, "win on time" + MaterialText(j.Census));
            KindUnlessUnfinished(j, FINDING_TIME);
            break;
        case REASON_ADJUDICATION:
            verdict.Level = 1;
            StoreText(verdict.AnalysisText, "awarded??");
            KindUnlessUnfinished(j, FINDING_ADJUDICATION);
            break;
        case REASON_ABANDONED:
            verdict.Level = 1;
            StoreText(verdict.AnalysisText, "game abandoned");
            KindUnlessUnfinished(j, FINDING_ABANDONED);
            break;
        default:
            // A mate named is weighed with the claims (settle.h); the rest
            // say nothing that gives a decisive result.
            StoreText(verdict.AnalysisText, "unknown reason");
    }
    Decide(j, claimed);
}

bool DecisiveClaim(Judgement& j) {
    const ResultCode claimed = j.Game.MovetextResult;
    if (claimed == RESULT_DRAW) return false;
    j.Outcome.Kind = claimed == RESULT_UNFINISHED ? FINDING_UNFINISHED : FINDING_UNKNOWN_REASON;
    if (!j.Game.RunnerReason) {
        WinboardDecisiveClaim(j);
        return true;
    }
    // A runner's forfeit for an illegal move is checked on the board.
    std::string_view comment = TextView(j.Game.ResultComment);
    if (comment.starts_with('{')) comment.remove_prefix(1);
    if (comment.ends_with('}')) comment.remove_suffix(1);
    const NamedForfeit forfeit = FindForfeit(comment);
    if (forfeit.Found || j.Game.Reason == REASON_ILLEGAL_MOVE) {
        JudgeForfeit(j, forfeit, TextView(j.Game.ResultComment));
        return true;
    }
    RunnerDecisiveClaim(j);
    return true;
}

ResultCode Judge(const GameRecord& game, PositionHistory& history, Position& pos, Verdict& verdict) {
    Judgement j{game, history, pos, verdict};
    if (NotReplayed(j) || BoardOver(j)) return j.Result;
    IllegalMove(j);
    if (Material(j) || Blocked(j)) return j.Result;
    if (j.Provisional != RESULT_NOT_OVER) return j.Provisional;
    if (DecisiveClaim(j)) return j.Result;
    GenerateMoves(pos);
    return DrawClaimVerdict(pos, j.Census, game, history, verdict);
}

}  // namespace

Verdict AnalyseGame(const GameRecord& game, PositionHistory& history, Position& pos) {
    Verdict verdict;
    verdict.Level = 0;
    verdict.Kind = FINDING_UNKNOWN_REASON;
    ClearText(verdict.AnalysisText);
    verdict.IllegalBy = NO_SIDE;
    if (game.IllegalPly != 0) verdict.IllegalBy = AbsolutePly(game, game.IllegalPly) % 2 != 0 ? WHITE : BLACK;
    verdict.FalseClaimBy = NO_SIDE;
    verdict.WhiteInsufficient = false;
    verdict.BlackInsufficient = false;
    verdict.ForfeitMoveAt = verdict.ForfeitMoveLength = 0;
    verdict.Analysed = Judge(game, history, pos, verdict);
    return verdict;
}
