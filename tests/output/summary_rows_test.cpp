#include <gtest/gtest.h>

#include "output/summary_tally.h"

// The summary's rows keep their counts: a kind counts in its row, except
// that a game left "*" counts as unfinished (unless it was not replayed at
// all), and a false mate claim where its verdict puts it.
TEST(SummaryRows, EveryKindCountsInItsRow) {
    struct Case {
        FindingKind Kind;
        ResultCode Analysed;
        SummaryRow Row;
    };
    const Case cases[] = {
        {FINDING_MATE, 1, ROW_MATES},
        {FINDING_STALEMATE, 0, ROW_STALEMATES},
        {FINDING_TIME, 2, ROW_TIME},
        {FINDING_ADJUDICATION, 0, ROW_ADJUDICATION},
        {FINDING_ILLEGAL_MOVE, 0, ROW_ILLEGAL_MOVE},
        {FINDING_INVALID_FEN, 3, ROW_INVALID_FEN},
        {FINDING_VARIANT, 3, ROW_VARIANT},
        {FINDING_TOO_LONG, 3, ROW_TOO_LONG},
        {FINDING_UNFINISHED, 3, ROW_UNFINISHED},
        {FINDING_UNKNOWN_REASON, 1, ROW_UNKNOWN_REASON},
        {FINDING_FALSE_DRAW_CLAIM, 3, ROW_UNFINISHED},
        {FINDING_FALSE_MATE_CLAIM, 2, ROW_UNKNOWN_REASON},
        {FINDING_FALSE_MATE_CLAIM, 0, ROW_INSUFFICIENT_MATERIAL},
        {FINDING_FALSE_MATE_CLAIM, 3, ROW_UNFINISHED},
    };
    for (const Case& test : cases) {
        Verdict verdict{};
        verdict.Kind = test.Kind;
        verdict.Analysed = test.Analysed;
        EXPECT_EQ(RowOfGame(verdict), test.Row) << FindingIdentifier(test.Kind) << " " << test.Analysed;
    }
}
