/*
 * Checks the material rules on set-up positions. A FEN goes into the shared Pos, a census is taken
 * from it, and the predicates and the text are worked out from that census, not from the board.
 * The census does not follow the board: after further moves a new one must be taken.
 */
#include <gtest/gtest.h>

#include "analysis/material.h"
#include "engine/position.h"
#include "support/set_position.h"
#include "support/test_position.h"

TEST(Material, RulesTable) {
    struct Case {
        const char* Fen;
        // Not simply WhiteCannot and BlackCannot together: a lone knight against a bare king gives
        // true here, though WhiteCannot is false.
        bool Both;
        bool WhiteCannot;
        bool BlackCannot;
        bool Practically;
        // White's pieces, a colon, then Black's in small letters, with the kings left out and the
        // pawns as a number: queen, rook and two pawns against rook, bishop and three pawns is
        // (QR2:rb3).
        const char* Text;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", true, true, true, false, "(:)"},
        // Bishops on the same colour (c1 and f8 are dark), then opposite colours.
        {"5b2/4k3/8/8/8/8/8/2B1K3 w - -", true, true, true, true, "(B:b)"},
        {"2b5/4k3/8/8/8/8/8/2B1K3 w - -", false, false, false, true, "(B:b)"},
        // Two light-square bishops (d1, e2) against a bare king, then
        // bishops on both colours.
        {"4k3/8/8/8/8/8/4B3/3BK3 w - -", true, true, true, false, "(BB:)"},
        {"4k3/8/8/8/8/8/8/2BBK3 w - -", false, false, true, false, "(BB:)"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - -", true, false, true, false, "(N:)"},
        {"4k3/8/8/8/8/8/8/NN2K3 w - -", false, false, true, true, "(NN:)"},
        {"3qk3/8/8/8/8/8/8/1N2K3 w - -", false, true, false, false, "(N:q)"},
        {"4k3/4p3/8/8/8/8/8/1N2K3 w - -", false, false, false, false, "(N:1)"},
        {"3rk3/8/8/8/8/8/8/1N2K3 w - -", false, false, false, false, "(N:r)"},
        {"3rk3/8/8/8/8/8/8/2B1K3 w - -", false, true, false, false, "(B:r)"},
        {"4k3/4p3/8/8/8/8/8/2B1K3 w - -", false, false, false, false, "(B:1)"},
        {"r3kb2/ppp5/8/8/8/8/PP6/R2QK3 w - -", false, false, false, false, "(QR2:rb3)"},
        {"4k3/pppppppp/8/8/8/8/8/NN2K3 w - -", false, false, false, false, "(NN:8)"},
    };
    for (const Case& test : cases) {
        // A FEN that cannot be set ends the test here, as the checks below would otherwise judge a
        // wrong position.
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        const MaterialCensus census = TakeMaterialCensus(Pos);
        EXPECT_EQ(BothSidesInsufficient(census), test.Both) << test.Fen;
        EXPECT_EQ(CannotMate(census, WHITE), test.WhiteCannot) << test.Fen;
        EXPECT_EQ(CannotMate(census, BLACK), test.BlackCannot) << test.Fen;
        EXPECT_EQ(PracticallyInsufficient(census), test.Practically) << test.Fen;
        EXPECT_EQ(MaterialText(census), test.Text) << test.Fen;
    }
}

TEST(Material, PromotedAndCapturedPiecesCountAsTheyStand) {
    ASSERT_TRUE(SetPositionFromFen("4k3/1P6/8/8/8/8/8/4K3 w - -"));
    ASSERT_TRUE(PlaySanMoves("b8=B Kd7"));
    // b8 is a dark square.
    MaterialCensus census = TakeMaterialCensus(Pos);
    EXPECT_EQ(census.White.DarkBishops, 1);
    EXPECT_EQ(census.White.Pawns, 0);
    ASSERT_TRUE(PlaySanMoves("Ba7 Kc7 Bb8+ Kxb8"));
    census = TakeMaterialCensus(Pos);
    // White's king still stands, so Pieces leaves the king out.
    EXPECT_EQ(census.White.Pieces, 0);
}
