#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/attacks.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/perft.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

std::string SquareName(int square) {
    return std::string{static_cast<char>('a' + FileOf(square)), static_cast<char>('8' - RowOf(square))};
}

// The list as "from-to/flags[=promote]" words, in generation order.
std::string ListText() {
    std::string text;
    for (int i = 0; i < Pos.MoveCount; ++i) {
        const Move& move = Pos.MoveList[i];
        if (!text.empty()) text += ' ';
        text += SquareName(move.From) + "-" + SquareName(move.To) + "/" + std::to_string(move.Flags);
        if (move.Promote != 0) text += "=" + std::to_string(move.Promote);
    }
    return text;
}

std::string Generated(const char* fen) {
    SetPositionFromFen(fen);
    GenerateMoves(Pos);
    return ListText();
}

}  // namespace

TEST(GenerateMoves, StartPositionOrderAndFlags) {
    SetStartPosition(Pos);
    GenerateMoves(Pos);
    EXPECT_EQ(ListText(),
              "b1-a3/0 b1-c3/0 g1-f3/0 g1-h3/0 a2-a3/8 a2-a4/24 b2-b3/8 b2-b4/24 c2-c3/8 c2-c4/24 "
              "d2-d3/8 d2-d4/24 e2-e3/8 e2-e4/24 f2-f3/8 f2-f4/24 g2-g3/8 g2-g4/24 h2-h3/8 h2-h4/24");
}

TEST(GenerateMoves, OrderTable) {
    struct Case {
        const char* Fen;
        const char* Moves;
    };
    const Case cases[] = {
        // Capture promotions first, knight to queen, then the step promotions.
        {"r3k3/1P6/8/8/8/8/8/7K w - -",
         "h1-g2/0 h1-h2/0 h1-g1/0 b7-a8/42=2 b7-a8/42=3 b7-a8/42=4 b7-a8/42=5 "
         "b7-b8/40=2 b7-b8/40=3 b7-b8/40=4 b7-b8/40=5"},
        // A blocked pawn has no double step either; g2 is guarded.
        {"4k3/8/8/8/8/4n3/4P3/7K w - -", "h1-h2/0 h1-g1/0"},
        // En passant comes last.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e1-d2/0 e1-e2/0 e1-f2/0 e1-d1/0 e1-f1/0 e5-e6/8 e5-d6/14"},
        // Both castlings with b1 attacked; king side before queen side.
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -",
         "e1-d2/0 e1-e2/0 e1-f2/0 e1-d1/0 e1-f1/0 a1-a2/0 a1-a3/0 a1-a4/0 a1-a5/0 a1-a6/0 a1-a7/0 a1-a8/0 "
         "a1-b1/0 a1-c1/0 a1-d1/0 h1-h2/0 h1-h3/0 h1-h4/0 h1-h5/0 h1-h6/0 h1-h7/0 h1-h8/0 h1-g1/0 h1-f1/0 e1-g1/1 e1-c1/1"},
        // A pinned bishop keeps only the moves along the pin.
        {"4k3/8/8/8/8/2q5/3B4/4K3 w - -", "e1-e2/0 e1-f2/0 e1-d1/0 e1-f1/0 d2-c3/2"},
    };
    for (const Case& test : cases) EXPECT_EQ(Generated(test.Fen), test.Moves) << test.Fen;
}

TEST(GenerateMoves, CastlingRefusedThroughOrOutOfCheck) {
    const std::string attackedF1 = Generated("4kr2/8/8/8/8/8/8/R3K2R w KQ -");
    EXPECT_EQ(attackedF1.find("e1-g1/1"), std::string::npos);
    EXPECT_NE(attackedF1.find("e1-c1/1"), std::string::npos);
    const std::string inCheck = Generated("4r1k1/8/8/8/8/8/8/R3K2R w KQ -");
    EXPECT_EQ(inCheck.find("/1"), std::string::npos);
}

TEST(GenerateMoves, NoEnPassantWithoutAPawnBesideTheArrival) {
    SetStartPosition(Pos);
    ASSERT_TRUE(PlaySanMoves("1. e4 a6 2. e5 d5"));
    GenerateMoves(Pos);
    EXPECT_EQ(ListText().substr(ListText().size() - 8), "e5-d6/14");
    SetStartPosition(Pos);
    ASSERT_TRUE(PlaySanMoves("1. e4 a6 2. e5 c5"));
    GenerateMoves(Pos);
    EXPECT_EQ(ListText().find("/14"), std::string::npos);
}

TEST(GenerateMoves, MateStalemateAndRepeatability) {
    SetStartPosition(Pos);
    ASSERT_TRUE(PlaySanMoves("1. f3 e5 2. g4 Qh4"));
    GenerateMoves(Pos);
    EXPECT_EQ(Pos.MoveCount, 0);
    EXPECT_FALSE(HasLegalMove(Pos));
    EXPECT_TRUE(InCheck(Pos, WHITE));
    ASSERT_TRUE(SetPositionFromFen("7k/5Q2/6K1/8/8/8/8/8 b - -"));
    GenerateMoves(Pos);
    EXPECT_EQ(Pos.MoveCount, 0);
    EXPECT_FALSE(HasLegalMove(Pos));
    EXPECT_FALSE(InCheck(Pos, BLACK));
    // Checked on the first rank: the king has no move, the knight after it
    // two blocks, the pawns none.
    ASSERT_TRUE(SetPositionFromFen("4k3/8/8/8/8/2N5/5PPP/r5K1 w - -"));
    GenerateMoves(Pos);
    EXPECT_EQ(ListText(), "c3-b1/0 c3-d1/0");
    EXPECT_TRUE(HasLegalMove(Pos));
    ASSERT_TRUE(SetPositionFromFen("4k3/8/8/8/8/8/5PPP/r5K1 w - -"));
    EXPECT_FALSE(HasLegalMove(Pos));
    ASSERT_TRUE(SetPositionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
    GenerateMoves(Pos);
    const std::string first = ListText();
    GenerateMoves(Pos);
    EXPECT_EQ(ListText(), first);
    EXPECT_EQ(Pos.MoveCount, 48);
}

TEST(GenerateMoves, TheLargestKnownMoveCountFits) {
    ASSERT_TRUE(SetPositionFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"));
    GenerateMoves(Pos);
    EXPECT_EQ(Pos.MoveCount, 218);
}

namespace {

// Walks the legal-move tree to `depth`, comparing HasLegalMove with the
// list at every node; counts the nodes without a move.
void CompareExistence(int depth, int& nodesWithout) {
    GenerateMoves(Pos);
    ASSERT_EQ(HasLegalMove(Pos), Pos.MoveCount != 0) << FormatFen(Pos);
    if (Pos.MoveCount == 0) ++nodesWithout;
    if (depth == 0) return;
    const Position saved = Pos;
    std::uint8_t savedPieces[32];
    std::memcpy(savedPieces, Pos.PieceSquare, sizeof savedPieces);
    for (int i = 0; i < saved.MoveCount; ++i) {
        MakeMove(Pos, saved.MoveList[i]);
        CompareExistence(depth - 1, nodesWithout);
        Pos = saved;
        std::memcpy(Pos.PieceSquare, savedPieces, sizeof savedPieces);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

// Pins, checks, double checks, en passant and promotions: the standard
// trees, three plies deep, with their mates and stalemates.
TEST(HasLegalMove, AgreesWithTheListOverTheStandardTrees) {
    int nodesWithout = 0;
    for (const PerftCase& test : PERFT_CASES) {
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        CompareExistence(3, nodesWithout);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(nodesWithout, 0);
}

// Positions without a legal move where a piece other than the king would
// have one but for a pin or a second checker.
TEST(HasLegalMove, PinsAndDoubleChecksLeaveNoMove) {
    const struct {
        const char* Fen;
        bool InCheck;
    } cases[] = {
        {"8/8/8/8/3b4/1k1b4/1N6/K7 w - -", false},       // stalemate, the knight pinned
        {"7k/1b6/8/8/4B3/4n3/7P/r6K w - -", true},       // mate, the blocking bishop pinned
        {"4r2k/8/8/8/8/3n4/3P1P2/3QKB2 w - -", true},    // double check, Bxd3 no answer
    };
    for (const auto& test : cases) {
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        GenerateMoves(Pos);
        EXPECT_EQ(Pos.MoveCount, 0) << test.Fen;
        EXPECT_FALSE(HasLegalMove(Pos)) << test.Fen;
        EXPECT_EQ(InCheck(Pos, WHITE), test.InCheck) << test.Fen;
    }
}
