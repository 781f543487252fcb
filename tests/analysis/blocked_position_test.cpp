#include <gtest/gtest.h>

#include "analysis/blocked_position.h"
#include "support/set_position.h"
#include "support/test_position.h"

TEST(BlockedPosition, CasesTable) {
    struct Case {
        const char* Fen;
        bool Blocked;
    };
    const Case cases[] = {
        // A locked chain the kings cannot pass.
        {"8/8/1k6/p1p1p1p1/P1P1P1P1/8/5K2/8 w - -", true},
        {"8/8/1k6/pppppppp/PPPPPPPP/8/5K2/8 w - -", true},
        // A pawn not blocked head-on.
        {"8/8/1k6/p1p1p1p1/P1P1P1P1/7P/5K2/8 w - -", false},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", false},
        // The h-pawns are missing: the kings walk round the chain to an
        // unprotected pawn.
        {"8/8/1k6/p1p1p3/P1P1P3/8/5K2/8 w - -", false},
        // Pawns facing each other diagonally are still blocked head-on; the
        // kings decide.
        {"8/8/1k6/p1p1p1pp/P1P1P1PP/8/5K2/8 w - -", true},
        // A bishop shut in behind its own chain does not matter...
        {"8/8/1k6/p1p1p1p1/P1P1P1P1/8/5K2/7B w - -", true},
        // ...but one that reaches an enemy pawn or a square it attacks does.
        {"8/8/1k3B2/p1p1p1p1/P1P1P1P1/8/5K2/8 w - -", false},
        // A king in check from a pawn stands on a wall of its own grid; its
        // flood starts from the neighbours and reaches the pawns at once.
        {"8/8/8/pkp1p1p1/P1P1P1P1/8/5K2/8 w - -", false},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        EXPECT_EQ(BlockedPosition(Pos, false), test.Blocked) << test.Fen;
    }
}

TEST(BlockedPosition, TheNoBishopsFlagSkipsOnlyTheBishopFloods) {
    ASSERT_TRUE(SetPositionFromFen("8/8/1k6/p1p1p1p1/P1P1P1P1/8/5K2/8 w - -"));
    EXPECT_EQ(BlockedPosition(Pos, true), BlockedPosition(Pos, false));
    ASSERT_TRUE(SetPositionFromFen("8/8/1k3B2/p1p1p1p1/P1P1P1P1/8/5K2/8 w - -"));
    EXPECT_TRUE(BlockedPosition(Pos, true));
    EXPECT_FALSE(BlockedPosition(Pos, false));
}
