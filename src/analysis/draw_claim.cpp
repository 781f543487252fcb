#include "analysis/draw_claim.h"

#include "analysis/mate_in_one.h"
#include "common/game_record.h"
#include "engine/history.h"
#include "engine/make_move.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/move_writers.h"

namespace {

ResultCode Accept(int level, std::string_view text) {
    Game.WarningLevel = static_cast<std::int16_t>(level);
    StoreText(Game.AnalysisText, text);
    return RESULT_DRAW;
}

std::string PlyBeforeLast() {
    const std::int32_t ply = Game.PlyCount - 1;
    return PlyLabel(AbsolutePly(ply)) + std::string(MoveTextOfPly(ply));
}

// The first legal move after which the position would stand a third time.
int FirstRepeatingMove() {
    for (int i = 0; i < Pos.MoveCount; ++i) {
        MakeMove(Pos.MoveList[i]);
        const bool repeats = ThreefoldNow();
        UnmakeMove();
        if (repeats) return i;
    }
    return -1;
}

}  // namespace

ResultCode DrawClaimVerdict(const MaterialCensus& census) {
    if (Pos.HalfmoveClock >= 100) return Accept(0, "fifty moves rule");
    if (ThreefoldNow()) return Accept(0, "three repetitions");
    if (TextContains(Game.ResultComment, "agree")) return Accept(2, "agreement?");
    if (ThreefoldBefore()) return Accept(2, "three repetitions one ply before after " + PlyBeforeLast());

    if (Game.PlyCount >= 2 && ClockAfterPly(Game.PlyCount - 1) >= 100)
        return Accept(3, "fifty moves rule one ply before after " + PlyBeforeLast());

    if (Pos.HalfmoveClock == 99) {
        bool resettingMove = false;
        for (int i = 0; i < Pos.MoveCount && !resettingMove; ++i)
            resettingMove = (Pos.MoveList[i].Flags & (MOVE_CASTLE | MOVE_CAPTURE | MOVE_PAWN)) != 0;
        if (resettingMove)
            Accept(3, "fifty moves rule after quiet move");
        else
            Accept(2, "fifty moves rule after any move");
        FindMateInOne();
        return RESULT_DRAW;
    }

    const int repeating = FirstRepeatingMove();
    if (repeating >= 0) {
        const std::string label = PlyLabel(AbsolutePly(Game.PlyCount + 1));
        return Accept(3, "three repetition after next move " + label + FormatSan(Pos.MoveList[repeating]));
    }

    if (PracticallyInsufficient(census)) return Accept(2, "practically insufficient material");
    if (census.White.Pieces == 0) return Accept(2, "awarded to black(white has no material)??");
    if (census.Black.Pieces == 0) return Accept(2, "awarded to white(black has no material)??");
    if (TextContains(Game.ResultComment, "award") || TextContains(Game.ResultComment, "adjudi"))
        return Accept(2, "awarded(adjudicated)??");

    Game.WarningLevel = 4;
    StoreText(Game.AnalysisText, "no draw found");
    return RESULT_UNFINISHED;
}
