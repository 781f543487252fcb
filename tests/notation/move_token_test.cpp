/*
 * Plays move tokens through PlayMoveText and checks what the game record holds afterwards: the
 * text and clock of each ply, the ply count, and the plies noted for draw claims by repetition,
 * fifty moves and material. Game, History and Pos are shared by the tests, so each begins with
 * StartGame. A test that starts from a FEN sets it after that call and records the new position in
 * the history itself, since StartGame has recorded only the normal starting position.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/game_record.h"
#include "engine/history.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/move_token.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

// The record and history these tests replay into.
GameRecord Game;
PositionHistory History;

// The position is set before it is recorded, so that the start of the game counts as its first
// occurrence when repetitions are counted.
void StartGame() {
    CreatePositionHistory(History);
    ResetGameRecord(Game);
    SetStartPosition(Pos);
    RecordPosition(History, Pos);
}

// Plays the blank-separated tokens; the number of tokens played.
int PlayAll(const std::string& tokens) {
    std::istringstream words(tokens);
    std::string word;
    int played = 0;
    while (words >> word) {
        // Stops at the first refused token, which is not counted here even though PlayMoveText
        // still enters its text in the record.
        if (!PlayMoveText(Game, History, Pos, word)) break;
        ++played;
    }
    return played;
}

}  // namespace

TEST(PlayMoveText, RecordsTextClockAndPlyCount) {
    StartGame();
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "e4"));
    EXPECT_EQ(Game.PlyCount, 1);
    EXPECT_EQ(MoveTextOfPly(Game, 1), "e4");
    EXPECT_EQ(ClockAfterPly(Game, 1), 0);
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Nf6"));
    EXPECT_EQ(ClockAfterPly(Game, 2), 1);

    const PositionSnapshot before = Pos;
    // A marker put in the slot of the coming ply: still finding -7 there after the refused Ke3
    // shows that a failed move adds its text and a ply but writes no clock.
    ClockAfterPly(Game, 3) = -7;
    EXPECT_FALSE(PlayMoveText(Game, History, Pos, "Ke3"));
    EXPECT_EQ(Game.PlyCount, 3);
    EXPECT_EQ(MoveTextOfPly(Game, 3), "Ke3");
    EXPECT_EQ(ClockAfterPly(Game, 3), -7);
    EXPECT_TRUE(SamePosition(Pos, before));
}

TEST(PlayMoveText, KeepsTenCharactersButReadsTheWholeToken) {
    StartGame();
    // Eleven characters, of which the record keeps ten: the last "!" is dropped, yet the move is
    // still played.
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Nf3!!?!?!?!"));
    EXPECT_EQ(MoveTextOfPly(Game, 1), "Nf3!!?!?!?");
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Nf6+"));
    EXPECT_EQ(MoveTextOfPly(Game, 2), "Nf6+");
    EXPECT_FALSE(PlayMoveText(Game, History, Pos, "*"));
    EXPECT_EQ(MoveTextOfPly(Game, 3), "*");
}

TEST(PlayMoveText, RepetitionClaimFollowsTheLastQualifyingPly) {
    StartGame();
    // The starting position stands at plies 0, 4 and 8, so ply 8 brings its third occurrence.
    EXPECT_EQ(PlayAll("Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8"), 8);
    EXPECT_EQ(Game.RepetitionClaimPly, 8);
    // Plies 9 and 10 repeat earlier positions a third time; Nc3 and Nc6 reach new ones and leave
    // the claim at 10.
    EXPECT_EQ(PlayAll("Nf3 Nf6 Nc3 Nc6"), 4);
    EXPECT_EQ(Game.RepetitionClaimPly, 10);  // after 5...Nf6 the position stood a third time
    EXPECT_EQ(Game.FiftyClaimPly, 0);
    EXPECT_EQ(Game.MaterialClaimPly, 0);
}

TEST(PlayMoveText, FiftyMoveClaimNeedsAMoveForTheSideToMove) {
    StartGame();
    // Kings and rooks shuffle for fifty moves after the last capture.
    ASSERT_TRUE(SetPositionFromFen("7k/8/8/8/8/8/R7/K7 w - - 98"));
    RecordPosition(History, Pos);
    // The clock goes from 98 to 99 here, one short of the 100 plies a claim needs.
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Ra3"));
    EXPECT_EQ(Game.FiftyClaimPly, 0);
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Kg7"));
    EXPECT_EQ(Pos.HalfmoveClock, 100);
    EXPECT_EQ(Game.FiftyClaimPly, 2);
    // The clock is now 101, but unlike the repetition claim this one stays at the first ply that
    // qualified.
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Ra4"));
    EXPECT_EQ(Game.FiftyClaimPly, 2);

    // The hundredth ply stalemates: nothing is noted.
    StartGame();
    ASSERT_TRUE(SetPositionFromFen("7k/8/5K2/6Q1/8/8/8/8 w - - 99"));
    RecordPosition(History, Pos);
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Qg6"));
    // Fills the move list for the position after Qg6, so the zero below shows that Black has no
    // move although the clock has reached 100.
    GenerateMoves(Pos);
    EXPECT_EQ(Pos.MoveCount, 0);
    EXPECT_EQ(Game.FiftyClaimPly, 0);
}

TEST(PlayMoveText, MaterialClaimOnKingAndMinorAgainstKing) {
    StartGame();
    ASSERT_TRUE(SetPositionFromFen("4k3/8/8/8/8/8/1r6/B3K3 w - -"));
    RecordPosition(History, Pos);
    // Taking the rook leaves king and bishop against king; the king move after it does not shift
    // the claim.
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Bxb2"));
    EXPECT_EQ(Game.MaterialClaimPly, 1);
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Kd7"));
    EXPECT_EQ(Game.MaterialClaimPly, 1);

    StartGame();
    ASSERT_TRUE(SetPositionFromFen("4k3/8/8/8/8/8/2r5/N3K1n1 w - -"));
    RecordPosition(History, Pos);
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Nxc2"));
    EXPECT_EQ(Game.MaterialClaimPly, 0);  // a knight each: 4 is not below 4

    // A promotion to a minor piece, and a later capture after quiet plies.
    StartGame();
    ASSERT_TRUE(SetPositionFromFen("8/P3k3/8/8/8/8/8/4K3 w - -"));
    RecordPosition(History, Pos);
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "a8=N"));
    EXPECT_EQ(Game.MaterialClaimPly, 1);

    StartGame();
    ASSERT_TRUE(SetPositionFromFen("4k3/8/8/8/8/8/1r6/B3K3 w - -"));
    RecordPosition(History, Pos);
    // The rook stays on the board for four plies, so the claim can only come with the capture at
    // ply 5.
    EXPECT_EQ(PlayAll("Kd1 Kd7 Kc1 Kd6 Bxb2"), 5);
    EXPECT_EQ(Game.MaterialClaimPly, 5);

    // Already too little on the board when the game starts.
    StartGame();
    ASSERT_TRUE(SetPositionFromFen("4k3/8/8/8/8/8/8/B3K3 w - -"));
    RecordPosition(History, Pos);
    // The claim is noted when a move is played, so the earliest ply it can name is 1.
    ASSERT_TRUE(PlayMoveText(Game, History, Pos, "Kd1"));
    EXPECT_EQ(Game.MaterialClaimPly, 1);
}

TEST(PlayMoveText, GamesLongerThanAThousandPliesAreRecordedInFull) {
    StartGame();
    const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    // No pawn move or capture occurs, so the clock equals the ply number throughout. Ply 1500
    // takes index 1499 % 4 = 3, "Ng8", which brings back the starting position and with it the
    // latest repetition claim, while the fifty-move claim stays at ply 100.
    for (int ply = 1; ply <= 1500; ++ply) ASSERT_TRUE(PlayMoveText(Game, History, Pos, cycle[(ply - 1) % 4])) << ply;
    EXPECT_EQ(Game.PlyCount, 1500);
    EXPECT_EQ(MoveTextOfPly(Game, 1500), "Ng8");
    EXPECT_EQ(ClockAfterPly(Game, 1500), 1500);
    EXPECT_EQ(Game.FiftyClaimPly, 100);
    EXPECT_EQ(Game.RepetitionClaimPly, 1500);
}
