/*
 * Checks SquareAttacked and InCheck in two ways: against small positions with known answers, and
 * against a slower second method over random games. Everything works on the shared Pos, so each
 * test sets a position before it asks anything. AttackedByWalking reads nothing but Pos.Board, so
 * it can disagree with SquareAttacked when any other data kept in the position has gone wrong.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "engine/attacks.h"
#include "engine/position.h"
#include "support/random_game.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

// Attacker is the side whose attack is asked about, not the side to move: the rows for BLACK also
// have White to move in their FEN.
struct AttackCase {
    const char* Fen;
    int Attacker;
    const char* Square;
    bool Attacked;
};

// Row 0 is rank 8, so "a8" gives 0, "e4" gives 4 + 8 * 4 = 36 and "h1" gives 63. The name must be
// a valid lower-case square, since nothing is checked here.
int SquareOf(const char* name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

}  // namespace

TEST(SquareAttacked, GeometryTable) {
    const AttackCase cases[] = {
        {"4k3/8/8/8/4P3/8/8/4K3 w - -", WHITE, "d5", true},
        {"4k3/8/8/8/4P3/8/8/4K3 w - -", WHITE, "f5", true},
        {"4k3/8/8/8/4P3/8/8/4K3 w - -", WHITE, "e5", false},
        {"4k3/8/8/4p3/8/8/8/4K3 w - -", BLACK, "d4", true},
        {"4k3/8/8/4p3/8/8/8/4K3 w - -", BLACK, "f4", true},
        {"4k3/8/8/4p3/8/8/8/4K3 w - -", BLACK, "e6", false},
        // No wrap-around from the h-file to the a-file.
        {"4k3/8/8/8/7P/8/8/4K3 w - -", WHITE, "g5", true},
        {"4k3/8/8/8/7P/8/8/4K3 w - -", WHITE, "a4", false},
        {"4k3/8/8/8/7P/8/8/4K3 w - -", WHITE, "a6", false},
        {"4k3/8/8/7N/8/8/8/4K3 w - -", WHITE, "a4", false},
        {"4k3/8/8/7N/8/8/8/4K3 w - -", WHITE, "g7", true},
        {"4k3/8/8/8/8/8/8/K6R w - -", WHITE, "h8", true},
        {"4k3/8/8/8/8/8/8/R6K w - -", WHITE, "h3", false},
        // Lines stop at the first piece, of either colour.
        {"B3k3/8/8/8/8/8/8/4K3 w - -", WHITE, "h1", true},
        {"B3k3/8/8/3p4/8/8/8/4K3 w - -", WHITE, "h1", false},
        {"4k3/8/8/8/R2N3q/8/8/4K3 w - -", WHITE, "h4", false},
        {"4k3/8/8/8/R6q/8/8/4K3 w - -", WHITE, "h4", true},
        {"4k3/8/8/8/8/8/4Q3/4K3 w - -", WHITE, "e8", true},
        {"4k3/8/8/8/8/8/4Q3/4K3 w - -", WHITE, "a6", true},
        {"4k3/8/8/8/8/8/4B3/4K3 w - -", WHITE, "e6", false},
        {"4k3/8/8/8/8/8/4R3/4K3 w - -", WHITE, "d3", false},
        // The king attacks its neighbours even where it may not go.
        {"4k3/8/8/8/8/8/8/4K3 w - -", WHITE, "d2", true},
        {"4k3/8/8/8/8/8/8/4K3 w - -", WHITE, "e3", false},
        {"4k3/8/8/8/8/8/8/4K3 w - -", BLACK, "f7", true},
        {"7k/8/8/8/8/8/8/K7 w - -", BLACK, "a1", false},
    };
    for (const AttackCase& test : cases) {
        // A FEN that cannot be set ends the test, while a wrong answer below is reported and the
        // remaining rows still run.
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        EXPECT_EQ(SquareAttacked(Pos, static_cast<Color>(test.Attacker), SquareOf(test.Square)), test.Attacked)
            << test.Fen << " " << test.Square << " by " << test.Attacker;
    }
}

TEST(InCheck, StartAndFoolsMate) {
    SetStartPosition(Pos);
    EXPECT_FALSE(InCheck(Pos, WHITE));
    // The f-pawn has left f2, so the queen on h4 sees e1 through g3 and f2.
    ASSERT_TRUE(PlaySanMoves("1. f3 e5 2. g4 Qh4"));
    EXPECT_TRUE(InCheck(Pos, WHITE));
    EXPECT_FALSE(InCheck(Pos, BLACK));
}

namespace {

// Attack by walking out from the square: the first piece met on each line,
// the knight squares, the pawn squares and the king's.
bool AttackedByWalking(int side, int square) {
    // White pieces have positive codes and black ones negative, so multiplying by sign lets the
    // same comparisons serve both sides.
    const int sign = side == BLACK ? -1 : 1;
    const int row = RowOf(square), file = FileOf(square);
    // Off the board the answer is 99, which is neither EMPTY nor a piece code: walks stop at the
    // edge, and a file of -1 or 8 never wraps into a neighbouring row.
    auto pieceAt = [](int r, int f) { return r < 0 || r > 7 || f < 0 || f > 7 ? 99 : int{Pos.Board[r * 8 + f]}; };
    for (const auto& [dr, df] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        int r = row + dr, f = file + df;
        while (pieceAt(r, f) == EMPTY) r += dr, f += df;
        const int met = pieceAt(r, f);
        const bool diagonal = dr != 0 && df != 0;
        if (met == sign * QUEEN || met == sign * (diagonal ? BISHOP : ROOK)) return true;
        // A king counts only when met on the first step. From e3 the walk down passes e2 and meets
        // a king on e1, which does not attack e3.
        if (met == sign * KING && r == row + dr && f == file + df) return true;
    }
    for (const auto& [dr, df] : {std::pair{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}})
        if (pieceAt(row + dr, file + df) == sign * KNIGHT) return true;
    // A white pawn attacks upwards (towards row 0), a black one downwards.
    const int pawnRow = side == BLACK ? row - 1 : row + 1;
    // For d5 (row 3, file 3) a white attacker stands on row 4, file 2 or 4, that is c4 or e4.
    return pieceAt(pawnRow, file - 1) == sign * PAWN || pieceAt(pawnRow, file + 1) == sign * PAWN;
}

}  // namespace

// Every square, both sides, at every position of random games.
TEST(SquareAttacked, AgreesWithWalkingFromTheSquareOnRandomGames) {
    // The fixed seed gives the same sequence of numbers on every run, so a failing game and ply
    // can be reached again.
    std::mt19937 random(5);
    for (int game = 0; game < 30; ++game) {
        SetStartPosition(Pos);
        for (int ply = 0; ply < 150; ++ply) {
            for (int square = 0; square < 64; ++square)
                for (const Color side : {WHITE, BLACK})
                    ASSERT_EQ(SquareAttacked(Pos, side, square), AttackedByWalking(side, square))
                        << "game " << game << " ply " << ply << " square " << square << " side " << side;
            // The comparison comes before the move, so the start position is tested too.
            if (!PlayRandomMove(random, MOVE_PAWN | MOVE_CAPTURE)) break;
        }
    }
}
