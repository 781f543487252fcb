#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/history.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

// The history these tests record into, and the positions recorded, kept
// here by clock: what the history's answers are checked against.
PositionHistory History;
std::vector<PositionSnapshot> Recorded;

void Record() {
    RecordPosition(History, Pos);
    Recorded.resize(static_cast<std::size_t>(Pos.HalfmoveClock) + 1);
    Recorded.back() = Pos;
}

bool SameSnapshots(const PositionSnapshot& a, const PositionSnapshot& b) {
    return std::memcmp(&a, &b, sizeof(PositionSnapshot)) == 0;
}

// The repetition questions answered by scanning the recorded positions,
// newest first.
bool ThreefoldNowByScan() {
    int count = 0;
    for (int i = 2; i <= Pos.HalfmoveClock; i += 2)
        if (SameSnapshots(Pos, Recorded[static_cast<std::size_t>(Pos.HalfmoveClock - i)]) && ++count > 1) return true;
    return false;
}

bool ThreefoldBeforeByScan() {
    if (Pos.HalfmoveClock < 3) return false;
    int count = 0;
    const PositionSnapshot& before = Recorded[static_cast<std::size_t>(Pos.HalfmoveClock - 1)];
    for (int i = 3; i <= Pos.HalfmoveClock; i += 2)
        if (SameSnapshots(before, Recorded[static_cast<std::size_t>(Pos.HalfmoveClock - i)]) && ++count > 1)
            return true;
    return false;
}

void StartGame() {
    SetStartPosition(Pos);
    Recorded.clear();
    Record();
}

bool Play(const char* san) {
    GenerateMoves(Pos);
    const int index = ParseSan(Pos, san);
    if (index < 0) return false;
    MakeMove(Pos, Pos.MoveList[index]);
    Record();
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
            Record();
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

// The first question asked of a short run, about a move tried on its
// newest position or about that position itself: the run's earlier boards
// are found again from there. Each question on a history of its own, so
// that none was packed before.
TEST_F(HistoryTest, TheFirstQuestionOfAShortRunFindsItsBoardsAgain) {
    const char* moves[] = {"e4", "e5", "Nf3", "Nc6", "Ng1", "Nb8", "Nf3", "Nc6", "Ng1", "Nb8", "Ke2", "Ke7"};
    const int plies = static_cast<int>(std::size(moves));
    int repeatsSeen = 0;
    for (int played = 2; played <= plies; ++played) {
        for (int trial = -1;; ++trial) {
            CreatePositionHistory(History);
            StartGame();
            for (int i = 0; i < played; ++i) ASSERT_TRUE(Play(moves[i])) << moves[i];
            if (trial < 0) {
                ASSERT_EQ(ThreefoldBefore(History, Pos), ThreefoldBeforeByScan()) << "after ply " << played;
                ASSERT_EQ(ThreefoldNow(History, Pos), ThreefoldNowByScan()) << "after ply " << played;
                continue;
            }
            GenerateMoves(Pos);
            if (trial >= Pos.MoveCount) break;
            MakeMove(Pos, Pos.MoveList[trial]);
            const bool repeats = ThreefoldNowByScan();
            repeatsSeen += repeats ? 1 : 0;
            ASSERT_EQ(ThreefoldNow(History, Pos), repeats) << "after ply " << played << ", move " << trial;
        }
    }
    // Nb8 tried after the ninth ply stands a third time, with seven
    // entries recorded: the test sees both answers.
    EXPECT_GT(repeatsSeen, 0);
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
