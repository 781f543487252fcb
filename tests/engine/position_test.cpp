/*
 * Checks the state that SetStartPosition leaves in the shared Pos, and that the two mailbox tables
 * agree with each other and are bordered by OFF_BOARD.
 */
#include <gtest/gtest.h>

#include "engine/position.h"
#include "support/set_position.h"
#include "support/test_position.h"

TEST(StartPosition, SetsBoardPieceListAndState) {
    // Two bare kings with Black to move go in first, so that side, rights or piece entries left
    // unreset would show.
    SetPositionFromFen("8/8/8/8/8/8/8/K6k b - - 40");
    SetStartPosition(Pos);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(Pos.Board[s], InitialBoard[s]);
    for (int i = 0; i < 32; ++i) {
        ASSERT_NE(Pos.PieceSquare[i], OFF_BOARD);
        const int piece = Pos.Board[Pos.PieceSquare[i]];
        EXPECT_EQ(piece > 0, i < 16) << i;
    }
    EXPECT_EQ(Pos.Board[Pos.PieceSquare[0]], KING);
    EXPECT_EQ(Pos.Board[Pos.PieceSquare[16]], -KING);
    EXPECT_EQ(Pos.Board[Pos.PieceSquare[2]], ROOK);
    // Squares count from a8 = 0 along each row, so a1 is 7 * 8 + 0 = 56.
    EXPECT_EQ(Pos.PieceSquare[2], 56);
    EXPECT_EQ(Pos.Side, WHITE);
    EXPECT_EQ(Pos.XSide, BLACK);
    EXPECT_EQ(Pos.CastleRights, 15);
    EXPECT_EQ(Pos.EpSquare, NO_SQUARE);
    EXPECT_EQ(Pos.HalfmoveClock, 0);
    EXPECT_EQ(Pos.MoveCount, 0);
}

TEST(StartPosition, MailboxTablesAreInverse) {
    for (int s = 0; s < 64; ++s) EXPECT_EQ(Mailbox[Mailbox64[s]], s);
    EXPECT_EQ(Mailbox64[0], 21);
    EXPECT_EQ(Mailbox64[7], 28);
    EXPECT_EQ(Mailbox64[63], 98);
    // On the a-file the steps -1, -11 and +9 all lead left off the board: from 21 to 20, 10 and
    // 30.
    for (int s = 0; s < 64; s += 8) {
        EXPECT_EQ(Mailbox[Mailbox64[s] - 1], OFF_BOARD);
        EXPECT_EQ(Mailbox[Mailbox64[s] - 11], OFF_BOARD);
        EXPECT_EQ(Mailbox[Mailbox64[s] + 9], OFF_BOARD);
    }
}
