/*
 * Checks that positions reached by SAN moves or set from a FEN are written back as the expected
 * four-field text, and that numbers and ply labels print as expected. Both kinds of setup fill the
 * shared Pos, which FormatFen then reads.
 */
#include <gtest/gtest.h>

#include "engine/position.h"
#include "notation/fen.h"
#include "notation/number_text.h"
#include "support/set_position.h"
#include "support/test_position.h"

TEST(FormatFen, PositionsTable) {
    struct Case {
        const char* Setup;  // moves from the start, or a FEN when it contains "/"
        const char* Fen;
    };
    // After 1. e4 no black pawn can take on e3, so the last field is "-"; after 2... f5 the e5
    // pawn can take, so f6 is written.
    const Case cases[] = {
        {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"1. e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
        {"1. e4 d5 2. e5 f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6"},
        {"8/8/8/8/8/8/8/k3K3 b kq -", "8/8/8/8/8/8/8/k3K3 b kq -"},
        {"8/8/8/8/8/8/8/k3K3 w - -", "8/8/8/8/8/8/8/k3K3 w - -"},
        {"4k3/8/8/8/8/8/8/4K3 w Q -", "4k3/8/8/8/8/8/8/4K3 w Q -"},
    };
    for (const Case& test : cases) {
        if (std::string_view(test.Setup).find('/') != std::string_view::npos) {
            ASSERT_TRUE(SetPositionFromFen(test.Setup));
        } else {
            SetStartPosition(Pos);
            ASSERT_TRUE(PlaySanMoves(test.Setup));
        }
        EXPECT_EQ(FormatFen(Pos), test.Fen) << test.Setup;
    }
}

TEST(NumberText, Examples) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(-7), "-7");
    EXPECT_EQ(NumberText(40000), "40000");
    EXPECT_EQ(NumberText(-32768), "-32768");
    // Ply 60 is Black's 30th move, ply 61 White's 31st.
    EXPECT_EQ(PlyLabel(60), "30... ");
    EXPECT_EQ(PlyLabel(61), "31. ");
}
