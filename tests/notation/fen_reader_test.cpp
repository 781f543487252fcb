#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/fen_reader.h"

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
        {"r3k2r/8/8/8/8/8/8/R3K2R w A - 0 1", "bad castling rights"},
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w K - 0 1", "castling rights without king and rook on their squares"},
        {"r3k2r/8/8/8/8/8/8/R4K1R w Q - 0 1", "castling rights without king and rook on their squares"},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w q - 0 1", "castling rights without king and rook on their squares"},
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
        SetStartPosition();
        std::int32_t fullmove = -7;
        EXPECT_EQ(SetUpFromFen(fen, fullmove), problem) << fen;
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
        EXPECT_EQ(SetUpFromFen(test.Fen, fullmove), "") << test.Fen;
        EXPECT_EQ(FormatFen(Pos), test.FourFields);
        EXPECT_EQ(Pos.HalfmoveClock, test.Clock);
        EXPECT_EQ(fullmove, test.Fullmove);
        EXPECT_EQ(Pos.SideInCheck, test.InCheck) << test.Fen;
        GenerateMoves();
        EXPECT_EQ(Pos.MoveCount, test.Moves) << test.Fen;
    }
}

TEST(SetUpFromFen, TheStartPositionGetsTheStartPieceList) {
    // So that a game whose FEN tag holds the start position replays exactly
    // as one without it, move order included.
    std::int32_t fullmove = 0;
    ASSERT_EQ(SetUpFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", fullmove), "");
    EXPECT_EQ(std::memcmp(PieceSquare, InitialPieceSquare, sizeof PieceSquare), 0);
    // Nine knights and a king: the piece entries first, then pawn entries.
    ASSERT_EQ(SetUpFromFen("NNNNNNNN/N7/8/8/8/8/8/K6k w - - 0 1", fullmove), "");
    int placed = 0;
    for (int entry = 0; entry < 16; ++entry) placed += PieceSquare[entry] != OFF_BOARD;
    EXPECT_EQ(placed, 10);
    EXPECT_EQ(PieceSquare[16], 63);
}
