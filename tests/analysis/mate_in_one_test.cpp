#include <gtest/gtest.h>

#include <cstring>

#include "analysis/mate_in_one.h"
#include "common/text.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

// The note FindMateInOne appends, checking that it restores everything.
std::string MateNote(const char* fen) {
    SetPositionFromFen(fen);
    GenerateMoves(Pos);
    Pos.Undo = UndoRecord{{1, 2, 3, 4}, -5, 6, 7, 8, 9, true, 10};
    const Position before = Pos;
    std::uint8_t pieces[32];
    std::memcpy(pieces, Pos.PieceSquare, sizeof pieces);
    Text text;
    StoreText(text, "x");
    FindMateInOne(Pos, text);
    EXPECT_EQ(std::memcmp(&before, &Pos, sizeof Pos), 0) << fen;
    EXPECT_EQ(std::memcmp(pieces, Pos.PieceSquare, sizeof pieces), 0) << fen;
    return std::string(TextView(text).substr(1));
}

}  // namespace

TEST(FindMateInOne, CasesTable) {
    struct Case {
        const char* Fen;
        const char* Note;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - -", ",but white could mate with a1a8"},
        {"r3k3/8/8/8/8/8/5PPP/6K1 b - -", ",but black could mate with a8a1"},
        // Two mates: the first in list order (the queen, index 1, before the rook).
        {"6k1/5ppp/8/8/8/8/8/RQ2K3 w - -", ",but white could mate with b1b8"},
        // e8=N and e8=B do not mate; e8=R comes before e8=Q.
        {"7k/4P3/6K1/8/8/8/8/8 w - -", ",but white could mate with e7e8r"},
        // Qb6 stalemates, which is no mate; nothing mates.
        {"k7/8/8/2Q5/8/8/8/7K w - -", ""},
        {"4k3/8/8/8/8/8/8/4K3 w - -", ""},
    };
    for (const Case& test : cases) EXPECT_EQ(MateNote(test.Fen), test.Note) << test.Fen;
}
