#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/fen_reader.h"
#include "notation/san_reader.h"
#include "engine/make_move.h"
#include "support/test_position.h"

TEST(SetUpFromFen, IllegalPositionsAreRefusedWithTheirReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0", "not six fields"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "not six fields"},
        {"", "not six fields"},
        {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", "bad piece placement"},
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", "bad piece placement"},
        {"4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "bad piece placement"},
        {"4k3/8/8/8/8/8/8/4X3 w - - 0 1", "bad piece placement"},
        {"4k3/8/8/8/8/8/8/3K5 w - - 0 1", "bad piece placement"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "no white king"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "no black king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "two white kings"},
        {"3kk3/8/8/8/8/8/8/4K3 w - - 0 1", "two black kings"},
        {"4k3/8/8/8/8/8/PPPPPPPP/PPPP1PPK w - - 0 1", "pawn on the first or last rank"},
        {"4k3/8/NNNNNNNN/NNNNNNNN/QQ6/8/8/4K3 w - - 0 1", "more than 16 white pieces"},
        {"4k2K/8/8/8/P7/PPPPPPPP/8/8 w - - 0 1", "more than 8 white pawns"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "more than 8 black pawns"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "bad side to move"},
        {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", "bad side to move"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w QK - 0 1", "bad castling rights"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", "bad castling rights"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w X - 0 1", "bad castling rights"},
        // No rook on the side named, or the king not between two rooks: no
        // Chess960 start either.
        {"r3k2r/8/8/8/8/8/8/R4RK1 w K - 0 1", "castling rights without king and rook on their squares"},
        {"r3k2r/8/8/8/8/8/8/4K2R w Q - 0 1", "castling rights without king and rook on their squares"},
        {"r3k3/8/8/8/8/8/8/R3K2R w k - 0 1", "castling rights without king and rook on their squares"},
        {"r3k2r/8/8/8/8/8/4K3/R6R w K - 0 1", "castling rights without king and rook on their squares"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d5 0 1", "bad en-passant square"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "bad en-passant square"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - i6 0 1", "bad en-passant square"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - e6 0 1", "en-passant square without a pawn that has just made a double step"},
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", "en-passant square without a pawn that has just made a double step"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 x 1", "bad halfmove clock"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 -1 1", "bad halfmove clock"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "bad fullmove number"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1000001", "bad fullmove number"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "black is in check with white to move"},
        {"4k3/8/8/8/8/8/8/3K1r2 b - - 0 1", "white is in check with black to move"},
        {"8/8/8/8/8/8/8/3Kk3 w - - 0 1", "black is in check with white to move"},
    };
    for (const auto& [fen, problem] : cases) {
        SetStartPosition(Pos);
        std::int32_t fullmove = -7;
        EXPECT_EQ(SetUpFromFen(Pos, fen, fullmove), problem) << fen;
        EXPECT_EQ(fullmove, -7) << fen;
        // A refused position leaves the start position in place.
        EXPECT_EQ(FormatFen(Pos), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -") << fen;
    }
}

TEST(SetUpFromFen, LegalPositionsAreReadFieldByField) {
    struct Case {
        const char* Fen;
        const char* FourFields;  // as the engine writes the position back
        int Clock, Fullmove, Moves;
        bool InCheck;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 1, 20, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 40", "r3k2r/8/8/8/8/8/8/R3K2R b Kq -", 12, 40, 25, false},
        // The en-passant square stands only when a pawn can take there.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 7", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0, 7, 7, false},
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 7", "4k3/8/8/3p4/8/8/8/4K3 w - -", 0, 7, 5, false},
        {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 3 9", "4k3/8/8/8/4Pp2/8/8/4K3 b - e3", 3, 9, 7, false},
        {"4k3/8/8/8/8/8/8/4r1K1 w - - 0 1", "4k3/8/8/8/8/8/8/4r1K1 w - -", 0, 1, 3, true},
        {"  4k3/8/8/8/8/8/8/4K3   w  -  -  5  60 ", "4k3/8/8/8/8/8/8/4K3 w - -", 5, 60, 5, false},
    };
    for (const Case& test : cases) {
        std::int32_t fullmove = 0;
        EXPECT_EQ(SetUpFromFen(Pos, test.Fen, fullmove), "") << test.Fen;
        EXPECT_EQ(FormatFen(Pos), test.FourFields);
        EXPECT_EQ(Pos.HalfmoveClock, test.Clock);
        EXPECT_EQ(fullmove, test.Fullmove);
        EXPECT_EQ(Pos.SideInCheck, test.InCheck) << test.Fen;
        GenerateMoves(Pos);
        EXPECT_EQ(Pos.MoveCount, test.Moves) << test.Fen;
    }
}

TEST(SetUpFromFen, TheStartPositionGetsTheStartPieceList) {
    // So that a game whose FEN tag holds the start position replays exactly
    // as one without it, move order included.
    std::int32_t fullmove = 0;
    ASSERT_EQ(SetUpFromFen(Pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", fullmove), "");
    EXPECT_EQ(std::memcmp(Pos.PieceSquare, InitialPieceSquare, sizeof Pos.PieceSquare), 0);
    // Nine knights and a king: the piece entries first, then pawn entries.
    ASSERT_EQ(SetUpFromFen(Pos, "NNNNNNNN/N7/8/8/8/8/8/K6k w - - 0 1", fullmove), "");
    int placed = 0;
    for (int entry = 0; entry < 16; ++entry) placed += Pos.PieceSquare[entry] != OFF_BOARD;
    EXPECT_EQ(placed, 10);
    EXPECT_EQ(Pos.PieceSquare[16], 63);
}

// Chess960 fields, in X-FEN and Shredder-FEN: each right's rook found on
// its side of the king, written back in X-FEN; and what is refused.
TEST(SetUpFromFen, Chess960CastlingFields) {
    struct Case {
        const char* Fen;
        CastlingNotation Notation;
        const char* Problem;     // "" when read
        const char* FourFields;  // as written back
        int Rooks[4];            // each right's rook square, -1 for none
    };
    const Case cases[] = {
        // X-FEN: K and Q the outermost rook on each side.
        {"rk4rr/8/8/8/8/8/8/RK4RR w KQkq - 0 1", CASTLING_CHESS960, "", "rk4rr/8/8/8/8/8/8/RK4RR w KQkq -",
         {63, 56, 7, 0}},
        // An inner rook by its file; Shredder letters throughout.
        {"rk4rr/8/8/8/8/8/8/RK4RR w Gq - 0 1", CASTLING_CHESS960, "", "rk4rr/8/8/8/8/8/8/RK4RR w Gq -",
         {62, -1, -1, 0}},
        {"rk4rr/8/8/8/8/8/8/RK4RR w HAha - 0 1", CASTLING_CHESS960, "", "rk4rr/8/8/8/8/8/8/RK4RR w KQkq -",
         {63, 56, 7, 0}},
        // Letters make a game without a Chess960 tag one.
        {"nrkbbnqr/pppppppp/8/8/8/8/PPPPPPPP/QNBBRKRN w GEhb - 0 1", CASTLING_STANDARD_UNLESS_LETTERS, "",
         "nrkbbnqr/pppppppp/8/8/8/8/PPPPPPPP/QNBBRKRN w KQkq -", {62, 60, 7, 1}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", CASTLING_STANDARD_UNLESS_LETTERS, "",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", {63, 56, 7, 0}},
        // No rook on the named side, a letter without a rook, a king off its
        // first rank, a right twice, a rook on the king's file.
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", CASTLING_CHESS960,
         "castling rights without king and rook on their squares", "", {}},
        {"4k3/8/8/8/8/8/8/R3K3 w B - 0 1", CASTLING_CHESS960,
         "castling rights without king and rook on their squares", "", {}},
        {"4k3/8/8/8/8/8/4K3/R6R w H - 0 1", CASTLING_CHESS960,
         "castling rights without king and rook on their squares", "", {}},
        {"4k3/8/8/8/8/8/8/R3K2R w KH - 0 1", CASTLING_CHESS960, "bad castling rights", "", {}},
        {"4k3/8/8/8/8/8/8/R3K2R w KX - 0 1", CASTLING_CHESS960, "bad castling rights", "", {}},
        {"4k3/8/8/8/8/8/8/R3K2R w E - 0 1", CASTLING_CHESS960,
         "castling rights without king and rook on their squares", "", {}},
        // Without letters and without a Chess960 tag, KQkq that the standard
        // squares cannot have, each such king between two rooks: X-FEN of a
        // Chess960 start, as TCEC writes it.
        {"rk4rr/8/8/8/8/8/8/RK4RR w KQkq - 0 1", CASTLING_STANDARD_UNLESS_LETTERS, "",
         "rk4rr/8/8/8/8/8/8/RK4RR w KQkq -", {63, 56, 7, 0}},
        {"bbqrnnkr/pppppppp/8/8/8/8/PPPPPPPP/BBQRNNKR w KQkq - 0 1", CASTLING_STANDARD_UNLESS_LETTERS, "",
         "bbqrnnkr/pppppppp/8/8/8/8/PPPPPPPP/BBQRNNKR w KQkq -", {63, 59, 7, 3}},
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w K - 0 1", CASTLING_STANDARD_UNLESS_LETTERS, "", "r3k2r/8/8/8/8/8/8/R3K1R1 w K -",
         {62, -1, -1, -1}},
        {"r3k2r/8/8/8/8/8/8/R4K1R w Q - 0 1", CASTLING_STANDARD_UNLESS_LETTERS, "", "r3k2r/8/8/8/8/8/8/R4K1R w Q -",
         {-1, 56, -1, -1}},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w q - 0 1", CASTLING_STANDARD_UNLESS_LETTERS, "", "1r2k2r/8/8/8/8/8/8/R3K2R w q -",
         {-1, -1, -1, 1}},
    };
    for (const Case& test : cases) {
        std::int32_t fullmove = 0;
        EXPECT_EQ(SetUpFromFen(Pos, test.Fen, fullmove, test.Notation), test.Problem) << test.Fen;
        if (*test.Problem != '\0') continue;
        EXPECT_TRUE(Pos.Castling.Chess960) << test.Fen;
        EXPECT_EQ(FormatFen(Pos, Pos.Castling), test.FourFields) << test.Fen;
        for (int right = 0; right < 4; ++right) {
            if (test.Rooks[right] < 0) continue;
            EXPECT_EQ(Pos.Castling.RookSquare[right], test.Rooks[right]) << test.Fen;
        }
    }
}

// The slots of a set-up position: a piece on a start square of its kind
// takes that slot, the others the first free slot of their kind; moves
// come in slot order, so an ambiguous text moves the piece of the lower
// slot.
TEST(SetUpFromFen, SlotsDecideWhichPieceAnAmbiguousTextMoves) {
    struct Case {
        const char* Fen;
        const char* Text;
        const char* After;  // the four fields after the move
    };
    const Case cases[] = {
        // The b1 knight stands on its start square (slot 4), the f3 knight
        // takes the next knight slot (5): Nd2 is the b1 knight's.
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", "4k3/8/8/8/8/5N2/3N4/4K3 b - -"},
        // The a1 rook in slot 2, the d4 rook in slot 3: Rd1 is the a1 rook's.
        {"7k/8/8/8/3R4/8/8/R3K3 w - - 0 1", "Rd1", "7k/8/8/8/3R4/8/8/3RK3 b - -"},
        // Neither on a start square: FEN order, a8 to h1, gives b5 slot 4.
        {"4k3/8/8/1N6/8/8/8/3NK3 w - - 0 1", "Nc3", "4k3/8/8/8/8/2N5/8/3NK3 b - -"},
        // A second queen, with no queen slot left, takes the first free slot
        // from 1 up (2, a rook's): the d1 queen's slot 1 comes first.
        {"7k/8/8/8/Q7/8/8/3QK3 w - - 0 1", "Qa1", "7k/8/8/8/Q7/8/8/Q3K3 b - -"},
    };
    for (const Case& test : cases) {
        std::int32_t fullmove = 0;
        ASSERT_EQ(SetUpFromFen(Pos, test.Fen, fullmove), "") << test.Fen;
        GenerateMoves(Pos);
        const int index = ParseSan(Pos, test.Text);
        ASSERT_GE(index, 0) << test.Fen;
        ASSERT_TRUE(MakeMove(Pos, Pos.MoveList[index]));
        EXPECT_EQ(FormatFen(Pos), test.After) << test.Fen << " " << test.Text;
    }
}
