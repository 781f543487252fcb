#include <gtest/gtest.h>

#include "engine/attacks.h"
#include "engine/position.h"
#include "support/set_position.h"

namespace {

struct AttackCase {
    const char* Fen;
    int Attacker;
    const char* Square;
    bool Attacked;
};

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
        // A side code of 2 counts as White.
        {"4k3/8/8/8/4P3/8/8/4K3 w - -", 2, "d5", true},
    };
    for (const AttackCase& test : cases) {
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        EXPECT_EQ(SquareAttacked(test.Attacker, SquareOf(test.Square)), test.Attacked)
            << test.Fen << " " << test.Square << " by " << test.Attacker;
    }
}

TEST(InCheck, StartAndFoolsMate) {
    SetStartPosition();
    EXPECT_FALSE(InCheck(WHITE));
    ASSERT_TRUE(PlaySanMoves("1. f3 e5 2. g4 Qh4"));
    EXPECT_TRUE(InCheck(WHITE));
    EXPECT_FALSE(InCheck(BLACK));
}
