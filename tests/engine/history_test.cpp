#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/history.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

// The history these tests record into.
PositionHistory History;

bool SameEntries(const PackedPosition& a, std::int32_t entry) {
    return std::memcmp(&a, &HistoryEntryAt(History, entry).Position, sizeof a) == 0;
}

// The repetition questions answered by scanning the run, newest first.
bool ThreefoldNowByScan() {
    PackRecordedPositions(History);
    int count = 0;
    for (int i = 2; i <= Pos.HalfmoveClock; i += 2)
        if (SameEntries(PackPosition(Pos), Pos.HalfmoveClock - i) && ++count > 1) return true;
    return false;
}

bool ThreefoldBeforeByScan() {
    PackRecordedPositions(History);
    int count = 0;
    for (int i = 3; i <= Pos.HalfmoveClock; i += 2)
        if (SameEntries(HistoryEntryAt(History, Pos.HalfmoveClock - 1).Position, Pos.HalfmoveClock - i) && ++count > 1)
            return true;
    return false;
}

void StartGame() {
    SetStartPosition(Pos);
    RecordPosition(History, Pos);
}

bool Play(const char* san) {
    GenerateMoves(Pos);
    const int index = ParseSan(Pos, san);
    if (index < 0) return false;
    MakeMove(Pos, Pos.MoveList[index]);
    RecordPosition(History, Pos);
    return true;
}

}  // namespace

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { CreatePositionHistory(History); }
    void TearDown() override { ReleasePositionHistory(History); }
};

TEST_F(HistoryTest, KnightShuffleRepeatsTheStartPosition) {
    // The soonest a third occurrence can come: plies 0, 4 and 8 of a run.
    const char* moves[] = {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3"};
    const bool now[] = {false, false, false, false, false, false, false, true, true};
    for (const bool askEveryPly : {true, false}) {
        CreatePositionHistory(History);
        StartGame();
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(Play(moves[i]));
            EXPECT_EQ(ThreefoldAtLastRecord(History), now[i]) << "after ply " << i + 1;
            if (askEveryPly) {
                EXPECT_EQ(ThreefoldNow(History, Pos), now[i]) << "after ply " << i + 1;
            }
        }
        EXPECT_TRUE(ThreefoldBefore(History, Pos));
    }
}

TEST_F(HistoryTest, CastlingRightsAndEpSquareTakePartInSameness) {
    StartGame();
    // The king walks out and back: same placement, fewer rights.
    for (const char* san : {"e4", "e5", "Ke2", "Ke7", "Ke1", "Ke8", "Ke2", "Ke7", "Ke1", "Ke8"}) ASSERT_TRUE(Play(san));
    EXPECT_TRUE(ThreefoldNow(History, Pos) == false);
    for (const char* san : {"Ke2", "Ke7", "Ke1", "Ke8"}) ASSERT_TRUE(Play(san));
    EXPECT_TRUE(ThreefoldNow(History, Pos));

    CreatePositionHistory(History);
    StartGame();
    for (const char* san : {"e4", "Nf6", "e5", "d5"}) ASSERT_TRUE(Play(san));
    EXPECT_EQ(Pos.EpSquare, 19);
    // The same placement comes back twice more, now without the en-passant chance.
    for (const char* san : {"Nf3", "Nc6", "Ng1", "Nb8", "Nf3", "Nc6", "Ng1", "Nb8"}) ASSERT_TRUE(Play(san));
    EXPECT_FALSE(ThreefoldNow(History, Pos));
    for (const char* san : {"Nf3", "Nc6", "Ng1", "Nb8"}) ASSERT_TRUE(Play(san));
    EXPECT_TRUE(ThreefoldNow(History, Pos));
}

TEST_F(HistoryTest, ACaptureStartsTheCountAgain) {
    StartGame();
    for (const char* san : {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"}) ASSERT_TRUE(Play(san));
    ASSERT_TRUE(ThreefoldNow(History, Pos));
    for (const char* san : {"e4", "Nf6", "Nc3", "Nxe4", "Nxe4", "d5"}) ASSERT_TRUE(Play(san));
    for (const char* san : {"Nf3", "Nc6", "Ng1", "Nb8"}) {
        ASSERT_TRUE(Play(san));
        EXPECT_FALSE(ThreefoldNow(History, Pos));
    }
    for (const char* san : {"Nf3", "Nc6", "Ng1", "Nb8"}) ASSERT_TRUE(Play(san));
    EXPECT_TRUE(ThreefoldNow(History, Pos));
}

// Long quiet games: the index gives the answers of the scan at every ply,
// and for every trial move from the final position.
TEST_F(HistoryTest, IndexAgreesWithTheScanOverLongRandomGames) {
    std::mt19937 random(12345);
    for (int game = 0; game < 20; ++game) {
        StartGame();
        for (int ply = 0; ply < 600; ++ply) {
            GenerateMoves(Pos);
            if (Pos.MoveCount == 0) break;
            // Mostly quiet moves, so that runs grow long and positions recur.
            int choice = static_cast<int>(random() % static_cast<unsigned>(Pos.MoveCount));
            for (int tries = 0; tries < 8 && (Pos.MoveList[choice].Flags & (MOVE_PAWN | MOVE_CAPTURE)); ++tries)
                choice = static_cast<int>(random() % static_cast<unsigned>(Pos.MoveCount));
            MakeMove(Pos, Pos.MoveList[choice]);
            RecordPosition(History, Pos);
            // As a replay asks: the last record every ply, the other two
            // only now and then (in half the games never before the end).
            ASSERT_EQ(ThreefoldAtLastRecord(History), ThreefoldNowByScan()) << "game " << game << " ply " << ply;
            if (game % 2 == 0 && ply % 7 == 3) {
                ASSERT_EQ(ThreefoldNow(History, Pos), ThreefoldNowByScan()) << "game " << game << " ply " << ply;
                ASSERT_EQ(ThreefoldBefore(History, Pos), ThreefoldBeforeByScan()) << "game " << game << " ply " << ply;
            }
        }
        GenerateMoves(Pos);
        for (int i = 0; i < Pos.MoveCount; ++i) {
            const Move move = Pos.MoveList[i];
            MakeMove(Pos, move);
            EXPECT_EQ(ThreefoldNow(History, Pos), ThreefoldNowByScan());
            UnmakeMove(Pos);
        }
    }
}

TEST_F(HistoryTest, RunsLongerThanAHundredPliesAreKept) {
    StartGame();
    ASSERT_TRUE(Play("e4"));
    ASSERT_TRUE(Play("e5"));
    const char* cycle[] = {"Ke2", "Ke7", "Kf3", "Kf6", "Kg3", "Kg6", "Kh3", "Kh6",
                           "Kg3", "Kg6", "Kf3", "Kf6", "Ke2", "Ke7", "Kd3", "Kd6"};
    int repeats = 0;
    for (int round = 0; round < 10; ++round)
        for (const char* san : cycle) {
            ASSERT_TRUE(Play(san)) << san;
            repeats += ThreefoldNow(History, Pos) ? 1 : 0;
        }
    EXPECT_GT(Pos.HalfmoveClock, 150);
    EXPECT_GT(repeats, 0);
}

TEST(PositionHistory, PackedPositionsAreTheSameExactlyWhenTheSnapshotsAre) {
    // Every piece code on every square, and each of the other fields.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        PositionSnapshot a{}, b{};
        for (int square = 0; square < 64; ++square)
            a.Board[square] = static_cast<std::int8_t>(static_cast<int>(random() % 13) - 6);
        a.Side = static_cast<std::int8_t>(random() % 2);
        a.CastleRights = static_cast<std::uint8_t>(random() % 16);
        a.EpSquare = static_cast<std::int8_t>(static_cast<int>(random() % 65) - 1);
        b = a;
        EXPECT_EQ(std::memcmp(PackPosition(a).Bytes, PackPosition(b).Bytes, 36), 0);
        const int change = static_cast<int>(random() % 67);
        if (change < 64) {
            b.Board[change] = static_cast<std::int8_t>((b.Board[change] + 7 + static_cast<int>(random() % 12)) % 13 - 6);
        } else if (change == 64) {
            b.Side = static_cast<std::int8_t>(1 - b.Side);
        } else if (change == 65) {
            b.CastleRights = static_cast<std::uint8_t>((b.CastleRights + 1 + random() % 15) % 16);
        } else {
            b.EpSquare = static_cast<std::int8_t>(b.EpSquare == NO_SQUARE ? 20 : NO_SQUARE);
        }
        ASSERT_FALSE(SamePosition(a, b));
        EXPECT_NE(std::memcmp(PackPosition(a).Bytes, PackPosition(b).Bytes, 36), 0) << change;
    }
}
