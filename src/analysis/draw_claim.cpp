/*
 * Puts a claimed draw through a chain of tests in which the first that holds decides level, kind
 * and text, so their order matters. Draws that stand on the board come first, then what the
 * comment or the runner's reason says, then claims a ply late or a move early, then thin material
 * and the comment's words on adjudication. When nothing holds, the claim is false. The tests for a
 * coming move read pos.MoveList, which must be filled beforehand.
 */
#include "analysis/draw_claim.h"

#include "analysis/mate_in_one.h"
#include "engine/make_move.h"
#include "engine/position.h"
#include "notation/move_writers.h"
#include "notation/number_text.h"

namespace {

// Returns the draw itself, so that a test can record its finding and leave in one statement.
ResultCode Accept(Verdict& verdict, int level, FindingKind kind, std::string_view text) {
    verdict.Level = static_cast<std::int16_t>(level);
    verdict.Kind = kind;
    StoreText(verdict.AnalysisText, text);
    return RESULT_DRAW;
}

// In a game of 80 plies this names ply 79. Ply texts count from 1, so the game must have at least
// two plies.
std::string PlyBeforeLast(const GameRecord& game) {
    const std::int32_t ply = game.PlyCount - 1;
    return PlyLabel(AbsolutePly(game, ply)) + std::string(MoveTextOfPly(game, ply));
}

// The first legal move after which the position would stand a third time.
int FirstRepeatingMove(Position& pos, PositionHistory& history) {
    for (int i = 0; i < pos.MoveCount; ++i) {
        // The history is asked while the move stands on the board, and the move is taken back
        // before either way out, so the caller gets its position back. The result is an index into
        // MoveList, which has to survive the make and unmake.
        MakeMove(pos, pos.MoveList[i]);
        const bool repeats = ThreefoldNow(history, pos);
        UnmakeMove(pos);
        if (repeats) return i;
    }
    return -1;
}

}  // namespace

ResultCode DrawClaimVerdict(Position& pos, const MaterialCensus& census, const GameRecord& game,
                            PositionHistory& history, Verdict& verdict) {
    // The clock counts single plies, so 100 is fifty moves by each side.
    if (pos.HalfmoveClock >= 100) return Accept(verdict, 0, FINDING_FIFTY_MOVES, "fifty moves rule");
    if (ThreefoldNow(history, pos)) return Accept(verdict, 0, FINDING_REPETITION, "three repetitions");
    // Under the Winboard rule the comment's words tell an agreement or an
    // adjudication; under the runners' rule the kind of the reason does.
    const ReasonKind reason = game.RunnerReason ? game.Reason : REASON_NONE;
    const bool agreed = game.RunnerReason ? reason == REASON_AGREEMENT || reason == REASON_NORMAL
                                          : TextContains(game.ResultComment, "agree");
    if (agreed) return Accept(verdict, 2, FINDING_AGREEMENT, "agreement?");
    if (reason == REASON_ADJUDICATION) return Accept(verdict, 2, FINDING_ADJUDICATION, "awarded(adjudicated)??");
    if (reason == REASON_ABANDONED) return Accept(verdict, 1, FINDING_ABANDONED, "game abandoned");
    // A draw on time stands when the side whose flag did not fall cannot
    // mate: one of them, and the writers do not always say which.
    if (reason == REASON_TIME && (CannotMate(census, WHITE) || CannotMate(census, BLACK)))
        return Accept(verdict, 0, FINDING_INSUFFICIENT_MATERIAL,
                      CannotMate(census, WHITE) ? "white has insufficient material" : "black has insufficient material");
    if (ThreefoldBefore(history, pos))
        return Accept(verdict, 2, FINDING_REPETITION, "three repetitions one ply before after " + PlyBeforeLast(game));

    // The clock is below 100 by now, so if it stood at 100 a ply ago, the last move reset it and
    // the claim came too late.
    if (game.PlyCount >= 2 && ClockAfterPly(game, game.PlyCount - 1) >= 100)
        return Accept(verdict, 3, FINDING_FIFTY_MOVES, "fifty moves rule one ply before after " + PlyBeforeLast(game));

    // One ply short: the next move can bring the clock to 100. If a listed move has one of the
    // flags below, the draw hangs on the move chosen and the level is 3, otherwise 2.
    if (pos.HalfmoveClock == 99) {
        bool resettingMove = false;
        for (int i = 0; i < pos.MoveCount && !resettingMove; ++i)
            resettingMove = (pos.MoveList[i].Flags & (MOVE_CASTLE | MOVE_CAPTURE | MOVE_PAWN)) != 0;
        if (resettingMove)
            Accept(verdict, 3, FINDING_FIFTY_MOVES, "fifty moves rule after quiet move");
        else
            Accept(verdict, 2, FINDING_FIFTY_MOVES, "fifty moves rule after any move");
        // This has to follow Accept, whose StoreText would overwrite anything put in the text
        // earlier.
        FindMateInOne(pos, verdict.AnalysisText);
        return RESULT_DRAW;
    }

    const int repeating = FirstRepeatingMove(pos, history);
    if (repeating >= 0) {
        // The move is not yet played, so its label is one past the last ply: 61 after 60 plies.
        // FormatSan gets the position from before the move, which FirstRepeatingMove has restored.
        const std::string label = PlyLabel(AbsolutePly(game, game.PlyCount + 1));
        return Accept(verdict, 3, FINDING_REPETITION,
                      "three repetition after next move " + label + FormatSan(pos, pos.MoveList[repeating]));
    }

    if (PracticallyInsufficient(census))
        return Accept(verdict, 2, FINDING_INSUFFICIENT_MATERIAL, "practically insufficient material");
    if (census.White.Pieces == 0)
        return Accept(verdict, 2, FINDING_ADJUDICATION, "awarded to black(white has no material)??");
    if (census.Black.Pieces == 0)
        return Accept(verdict, 2, FINDING_ADJUDICATION, "awarded to white(black has no material)??");
    // A runner's adjudication was already settled by its reason above. Here "adjudi" matches both
    // "adjudicated" and "adjudication".
    if (!game.RunnerReason && (TextContains(game.ResultComment, "award") || TextContains(game.ResultComment, "adjudi")))
        return Accept(verdict, 2, FINDING_ADJUDICATION, "awarded(adjudicated)??");

    // This is the one way out that doesn't return a draw, and the only one that sets FalseClaimBy.
    verdict.Level = 4;
    verdict.Kind = FINDING_FALSE_DRAW_CLAIM;
    // Engines claim a draw with their move: the claim is the last mover's.
    verdict.FalseClaimBy = static_cast<std::int8_t>(pos.Side == WHITE ? BLACK : WHITE);
    StoreText(verdict.AnalysisText, "no draw found");
    return RESULT_UNFINISHED;
}
