/*
 * Checks the SAN and coordinate text of single legal moves. Write sets up a FEN in the shared Pos,
 * generates its moves, picks the wanted one and formats it both ways, checking that the writers
 * leave the position as they found it. The table test then compares both texts with the expected
 * ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/move_writers.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

// Squares count from a8 = 0 along each row to h1 = 63; "e4" gives 4 + 8 * 4 = 36.
int SquareOf(const char* name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

struct Written {
    std::string San;
    std::string Coordinates;
};

// Writes the legal move from-to (to `promote`) of the position both ways
// and checks that the position is unchanged afterwards.
Written Write(const char* fen, const char* from, const char* to, int promote = 0) {
    SetPositionFromFen(fen);
    GenerateMoves(Pos);
    const std::string fenBefore = FormatFen(Pos);
    // The piece list and the clock are compared separately because the FEN text shows neither the
    // order of the list nor the clock.
    std::uint8_t piecesBefore[32];
    std::memcpy(piecesBefore, Pos.PieceSquare, sizeof piecesBefore);
    const std::int32_t clockBefore = Pos.HalfmoveClock;
    for (int i = 0; i < Pos.MoveCount; ++i) {
        const Move move = Pos.MoveList[i];
        // Promotions of one pawn to the same square differ only in Promote, so squares alone would
        // not pick the move.
        if (move.From != SquareOf(from) || move.To != SquareOf(to) || move.Promote != promote) continue;
        Written written{FormatSan(Pos, move), FormatCoordinates(Pos, move)};
        EXPECT_EQ(FormatFen(Pos), fenBefore);
        EXPECT_EQ(std::memcmp(piecesBefore, Pos.PieceSquare, sizeof piecesBefore), 0);
        EXPECT_EQ(Pos.HalfmoveClock, clockBefore);
        return written;
    }
    // Matches no expected text, so a row whose move is not legal fails in the table test.
    return {"no such move", ""};
}

}  // namespace

TEST(FormatSan, MovesTable) {
    struct Case {
        const char* Fen;
        const char* From;
        const char* To;
        int Promote;
        const char* San;
        const char* Coordinates;
    };
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    // The origin is given only as far as needed: Nbd2 by file, R1a3 by row because both rooks
    // share the file, and Qh4e1 by both because one rival queen shares the row and another the
    // file. Pawn captures name their file even without a rival. The last row is stalemate, which
    // gets no mark.
    const Case cases[] = {
        {start, "e2", "e4", 0, "e4", "e2e4"},
        {start, "g1", "f3", 0, "Nf3", "g1f3"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "b1", "d2", 0, "Nbd2", "b1d2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - -", "a1", "a3", 0, "R1a3", "a1a3"},
        {"1k6/8/8/8/4Q2Q/8/8/K6Q w - -", "h4", "e1", 0, "Qh4e1", "h4e1"},
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - -", "e4", "d5", 0, "exd5", "e4d5"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4", "d5", 0, "exd5", "e4d5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5", "d6", 0, "exd6", "e5d6"},
        {"3r4/4P3/8/7k/8/8/8/4K3 w - -", "e7", "e8", QUEEN, "e8=q+", "e7e8q"},
        {"3r4/4P3/8/8/8/8/k7/4K3 w - -", "e7", "d8", KNIGHT, "exd8=n", "e7d8n"},
        {"5k2/8/8/8/8/8/8/4K2R w K -", "e1", "g1", 0, "O-O+", "e1g1"},
        {"r3k3/8/8/8/8/8/8/4K3 b q -", "e8", "c8", 0, "O-O-O", "e8c8"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - -", "a1", "a8", 0, "Ra8#", "a1a8"},
        {"7k/8/5K2/6Q1/8/8/8/8 w - -", "g5", "g6", 0, "Qg6", "g5g6"},
    };
    for (const Case& test : cases) {
        const Written written = Write(test.Fen, test.From, test.To, test.Promote);
        EXPECT_EQ(written.San, test.San) << test.Fen;
        EXPECT_EQ(written.Coordinates, test.Coordinates) << test.Fen;
    }
}
