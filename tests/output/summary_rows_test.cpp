#include <gtest/gtest.h>

#include "output/summary_tally.h"

// The summary's rows are the kinds of finding: a kind counts in its row,
// except that a game left "*" counts as unfinished, unless it was not
// replayed at all or its claim was found false: each kind of false claim
// has a row of its own, whatever the analysed result.
TEST(SummaryRows, EveryKindCountsInItsRow) {
    struct Case {
        FindingKind Kind;
        ResultCode Analysed;
        SummaryRow Row;
    };
    const Case cases[] = {
        {FINDING_MATE, 1, FINDING_MATE},
        {FINDING_STALEMATE, 0, FINDING_STALEMATE},
        {FINDING_TIME, 2, FINDING_TIME},
        {FINDING_TIME, 3, FINDING_UNFINISHED},
        {FINDING_ADJUDICATION, 0, FINDING_ADJUDICATION},
        {FINDING_ILLEGAL_MOVE, 0, FINDING_ILLEGAL_MOVE},
        {FINDING_ILLEGAL_MOVE, 3, FINDING_ILLEGAL_MOVE},
        {FINDING_INVALID_FEN, 3, FINDING_INVALID_FEN},
        {FINDING_VARIANT, 3, FINDING_VARIANT},
        {FINDING_TOO_LONG, 3, FINDING_TOO_LONG},
        {FINDING_UNFINISHED, 3, FINDING_UNFINISHED},
        {FINDING_UNKNOWN_REASON, 1, FINDING_UNKNOWN_REASON},
        {FINDING_FALSE_DRAW_CLAIM, 3, FINDING_FALSE_DRAW_CLAIM},
        {FINDING_FALSE_MATE_CLAIM, 2, FINDING_FALSE_MATE_CLAIM},
        {FINDING_FALSE_MATE_CLAIM, 0, FINDING_FALSE_MATE_CLAIM},
        {FINDING_FALSE_FORFEIT, 3, FINDING_FALSE_FORFEIT},
    };
    for (const Case& test : cases) {
        Verdict verdict{};
        verdict.Kind = test.Kind;
        verdict.Analysed = test.Analysed;
        EXPECT_EQ(RowOfGame(verdict), test.Row) << FindingIdentifier(test.Kind) << " " << test.Analysed;
    }
}
