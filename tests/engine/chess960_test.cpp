// Chess960: castling by its rules, found by counting the move tree of
// positions whose counts an independent library gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/perft.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/fen_reader.h"
#include "notation/move_writers.h"
#include "notation/san_reader.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

#ifdef __OPTIMIZE__
constexpr int DEEPEST = 4;
#else
constexpr int DEEPEST = 3;
#endif

// Four start positions, the rest some moves in, three with different back
// ranks for the two sides; in X-FEN and in Shredder-FEN, with the counts
// of depth 1 to 4.
struct Chess960Case {
    const char* XFen;
    const char* ShredderFen;
    std::uint64_t Nodes[4];
};

constexpr Chess960Case CASES[] = {
    {"qnnbbrkr/pppppppp/8/8/8/8/PPPPPPPP/QNNBBRKR w KQkq - 0 1", "qnnbbrkr/pppppppp/8/8/8/8/PPPPPPPP/QNNBBRKR w HFhf - 0 1", {20, 400, 8880, 195650}},
    {"qbbrknrn/pppppppp/8/8/8/8/PPPPPPPP/QBBRKNRN w KQkq - 0 1", "qbbrknrn/pppppppp/8/8/8/8/PPPPPPPP/QBBRKNRN w GDgd - 0 1", {19, 361, 7782, 167042}},
    {"nrkrnbbq/pppppppp/8/8/8/8/PPPPPPPP/NBBRQKNR w KQkq - 0 1", "nrkrnbbq/pppppppp/8/8/8/8/PPPPPPPP/NBBRQKNR w HDdb - 0 1", {19, 361, 7788, 166824}},
    {"nrknqrbb/pppppppp/8/8/8/8/PPPPPPPP/NRKNQRBB w KQkq - 0 1", "nrknqrbb/pppppppp/8/8/8/8/PPPPPPPP/NRKNQRBB w FBfb - 0 1", {19, 361, 7837, 168928}},
    {"qrbbkr1n/pppp1p2/8/4p1pp/1P2P2N/7N/P1PP1PPn/QRBBKR2 w KQkq - 0 7", "qrbbkr1n/pppp1p2/8/4p1pp/1P2P2N/7N/P1PP1PPn/QRBBKR2 w FBfb - 0 7", {32, 651, 20680, 466558}},
    {"nbbrnkqr/1pp1p1pp/3p4/p4p2/P6P/1P4P1/2PPPP2/RNBQKRNB w KQkq - 0 5", "nbbrnkqr/1pp1p1pp/3p4/p4p2/P6P/1P4P1/2PPPP2/RNBQKRNB w FAhd - 0 5", {25, 596, 15741, 424093}},
    {"1bnqrnkr/p2p1p1p/4p1p1/1pp5/3Q2N1/P1PP4/1P3PPP/BBN1R1KR b KQkq - 0 9", "1bnqrnkr/p2p1p1p/4p1p1/1pp5/3Q2N1/P1PP4/1P3PPP/BBN1R1KR b HEhe - 0 9", {30, 1162, 31479, 1196981}},
    {"q1r1b1kr/ppp2pp1/6n1/3pp3/2nPPPBb/P7/1PP3P1/QNR1BNKR w KQkq - 2 9", "q1r1b1kr/ppp2pp1/6n1/3pp3/2nPPPBb/P7/1PP3P1/QNR1BNKR w HChc - 2 9", {37, 1490, 52786, 2077301}},
    {"rnk1qbbr/2p2pp1/p3p2p/1p1p3N/1n2P2P/P2P4/1PP1QPP1/BBN1R1KR b KQkq - 1 8", "rnk1qbbr/2p2pp1/p3p2p/1p1p3N/1n2P2P/P2P4/1PP1QPP1/BBN1R1KR b HEha - 1 8", {29, 926, 28339, 934428}},
    {"rkb1qrn1/1pnpp2p/2p2bp1/p4p2/4P2P/1P2Q3/P1PPNPP1/RKB1NR1B b KQkq - 1 9", "rkb1qrn1/1pnpp2p/2p2bp1/p4p2/4P2P/1P2Q3/P1PPNPP1/RKB1NR1B b FAfa - 1 9", {32, 1141, 35556, 1242218}},
    {"rbnkbqnr/3pp1p1/pp3p1p/2p5/2PP2P1/P4P2/1P2P2P/RBNKBQNR w KQkq - 0 6", "rbnkbqnr/3pp1p1/pp3p1p/2p5/2PP2P1/P4P2/1P2P2P/RBNKBQNR w HAha - 0 6", {35, 937, 32508, 883117}},
    {"rnb1kn1r/ppbpppq1/2p3pp/2P2N2/1P3P2/6PP/P2PP3/QRB1KRNB b KQkq - 0 8", "rnb1kn1r/ppbpppq1/2p3pp/2P2N2/1P3P2/6PP/P2PP3/QRB1KRNB b FBha - 0 8", {32, 1129, 33475, 1193498}},
    {"rqb1k1nr/p1pp1pp1/2n5/1p2p2p/1P1b2P1/B1P5/P3PP1P/RQ1NKBNR b KQkq - 0 7", "rqb1k1nr/p1pp1pp1/2n5/1p2p2p/1P1b2P1/B1P5/P3PP1P/RQ1NKBNR b HAha - 0 7", {32, 834, 27476, 762978}},
    {"1b1rnk1r/n1pppp1p/6q1/pp6/1P1N2pP/2B1P3/P1PP1PQ1/1BNR1K1R w KQkq - 1 8", "1b1rnk1r/n1pppp1p/6q1/pp6/1P1N2pP/2B1P3/P1PP1PQ1/1BNR1K1R w HDhd - 1 8", {39, 1429, 54553, 1847948}},
};

void SetChess960(std::string_view fen) {
    std::int32_t fullmove = 0;
    ASSERT_EQ(SetUpFromFen(Pos, fen, fullmove, CASTLING_CHESS960), "") << fen;
}

}  // namespace

TEST(Chess960, MoveCountsInXFenAndShredderFen) {
    for (const Chess960Case& test : CASES) {
        for (const char* fen : {test.XFen, test.ShredderFen}) {
            for (int depth = 1; depth <= DEEPEST; ++depth) {
                SetChess960(fen);
                EXPECT_EQ(Perft(depth), test.Nodes[depth - 1]) << fen << " depth " << depth;
            }
            // Written back, the rights are the X-FEN ones whatever was read.
            SetChess960(fen);
            const std::string_view xfen = test.XFen;
            EXPECT_EQ(FormatFen(Pos, Pos.Castling), xfen.substr(0, xfen.rfind(' ', xfen.rfind(' ') - 1))) << fen;
        }
    }
}

namespace {

// The position after the castling the text names, as FEN with its clock;
// "illegal" when it names none; the castling taken back must leave every
// byte of the position as it was.
std::string AfterCastling(std::string_view fen, std::string_view castling) {
    SetChess960(fen);
    GenerateMoves(Pos);
    const int index = ParseSan(Pos, castling);
    if (index < 0) return "illegal";
    const Position before = Pos;
    std::uint8_t pieces[32];
    std::memcpy(pieces, Pos.PieceSquare, sizeof pieces);
    const Move move = Pos.MoveList[index];
    EXPECT_TRUE(MakeMove(Pos, move));
    const std::string after = FormatFen(Pos, Pos.Castling) + " " + std::to_string(Pos.HalfmoveClock);
    UnmakeMove(Pos);
    Pos.Undo = before.Undo;
    Pos.MoveCount = before.MoveCount;
    EXPECT_EQ(std::memcmp(static_cast<const PositionSnapshot*>(&before), static_cast<const PositionSnapshot*>(&Pos),
                          sizeof(PositionSnapshot)),
              0)
        << fen << " " << castling;
    EXPECT_EQ(std::memcmp(pieces, Pos.PieceSquare, sizeof pieces), 0) << fen << " " << castling;
    EXPECT_EQ(before.Occupied, Pos.Occupied) << fen << " " << castling;
    EXPECT_EQ(std::memcmp(before.EntryAt, Pos.EntryAt, sizeof Pos.EntryAt), 0) << fen << " " << castling;
    EXPECT_EQ(std::memcmp(before.PieceBits, Pos.PieceBits, sizeof Pos.PieceBits), 0) << fen << " " << castling;
    return after;
}

}  // namespace

TEST(Chess960, CastlingTable) {
    struct Case {
        const char* Fen;
        const char* Castling;
        const char* After;
    };
    const Case cases[] = {
        // King and rook cross each other; the king takes the rook's square
        // while the rook takes the king's.
        {"6k1/8/8/8/8/8/8/1KR5 w C - 5 1", "O-O", "6k1/8/8/8/8/8/8/5RK1 b - - 0"},
        {"k7/8/8/8/8/8/8/5RK1 w F - 5 1", "O-O-O", "k7/8/8/8/8/8/8/2KR4 b - - 0"},
        {"1k6/8/8/8/8/8/8/4BKRB w G - 5 1", "O-O", "1k6/8/8/8/8/8/8/4BRKB b - - 0"},
        // The king does not move; the rook is already on its target.
        {"k7/8/8/8/8/8/8/6KR w H - 5 1", "O-O", "k7/8/8/8/8/8/8/5RK1 b - - 0"},
        {"k7/8/8/8/8/8/8/4KR2 w F - 5 1", "O-O", "k7/8/8/8/8/8/8/5RK1 b - - 0"},
        {"k7/8/8/8/8/8/8/3RK3 w D - 5 1", "O-O-O", "k7/8/8/8/8/8/8/2KR4 b - - 0"},
        // Written as the king's move onto its own rook.
        {"6k1/8/8/8/8/8/8/1KR5 w C - 5 1", "b1c1", "6k1/8/8/8/8/8/8/5RK1 b - - 0"},
        {"k7/8/8/8/8/8/8/6KR w H - 5 1", "g1h1", "k7/8/8/8/8/8/8/5RK1 b - - 0"},
        // A blocked square on the king's way, and on the rook's.
        {"k7/8/8/8/8/8/8/1K2N2R w H - 5 1", "O-O", "illegal"},
        {"7k/8/8/8/8/8/8/RN3K2 w A - 5 1", "O-O-O", "illegal"},
        // An attacked square the king crosses or ends on; one only the rook
        // crosses does not matter.
        {"k3r3/8/8/8/8/8/8/1K5R w H - 5 1", "O-O", "illegal"},
        {"k5r1/8/8/8/8/8/8/4K2R w H - 5 1", "O-O", "illegal"},
        {"1r5k/8/8/8/8/8/8/R4K2 w A - 5 1", "O-O-O", "1r5k/8/8/8/8/8/8/2KR4 b - - 0"},
        // The king in check on its start square.
        {"k3r3/8/8/8/8/8/8/4K2R w H - 5 1", "O-O", "illegal"},
        // The rook's leaving opens a line onto the king's target.
        {"k7/8/8/8/8/8/8/qRK5 w B - 5 1", "O-O-O", "illegal"},
        // Black, the other rook's right kept.
        {"rk5r/8/8/8/8/8/8/4K3 b ha - 5 1", "O-O", "r4rk1/8/8/8/8/8/8/4K3 w - - 0"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AfterCastling(test.Fen, test.Castling), test.After) << test.Fen << " " << test.Castling;
}

TEST(Chess960, RightsGoWithTheKingOrTheRook) {
    struct Case {
        const char* Fen;
        const char* Move;
        const char* After;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "Rh2", "4k3/8/8/8/8/8/7R/RK6 b Q -"},
        {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "Ra2", "4k3/8/8/8/8/8/R7/1K5R b K -"},
        {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "Kc1", "4k3/8/8/8/8/8/8/R1K4R b - -"},
        {"4k3/8/8/8/8/8/6b1/RK5R b HA - 0 1", "Bxh1", "4k3/8/8/8/8/8/8/RK5b w Q -"},
        // A right's rook that is not the outermost one on its side is
        // written by its file.
        {"k7/8/8/8/8/8/8/1KR4R w C - 0 1", "Kb2", "k7/8/8/8/8/8/1K6/2R4R b - -"},
        {"k7/8/8/8/8/8/8/1KR4R w C - 0 1", "Rh2", "k7/8/8/8/8/8/7R/1KR5 b K -"},
    };
    for (const Case& test : cases) {
        SetChess960(test.Fen);
        GenerateMoves(Pos);
        const int index = ParseSan(Pos, test.Move);
        ASSERT_GE(index, 0) << test.Fen << " " << test.Move;
        ASSERT_TRUE(MakeMove(Pos, Pos.MoveList[index]));
        EXPECT_EQ(FormatFen(Pos, Pos.Castling), test.After) << test.Fen << " " << test.Move;
    }
    SetChess960("k7/8/8/8/8/8/8/1KR4R w C - 0 1");
    EXPECT_EQ(FormatFen(Pos, Pos.Castling), "k7/8/8/8/8/8/8/1KR4R w C -");
}

// A king already on its target, every step of it attacked or blocked:
// the castling, which moves the rook alone, is the one legal move.
TEST(Chess960, ACastlingCanBeTheOnlyMove) {
    SetChess960("k4r2/8/8/8/4b3/7p/7P/6KR w H - 0 1");
    GenerateMoves(Pos);
    ASSERT_EQ(Pos.MoveCount, 1);
    EXPECT_TRUE(Pos.MoveList[0].Flags & MOVE_CASTLE);
    EXPECT_TRUE(HasLegalMove(Pos));
}

// Over random Chess960 games: whether a move exists agrees with the list,
// and every move written in SAN (and every castling written as the king's
// move onto its rook) reads back as itself.
TEST(Chess960, RandomGamesAgreeWithTheList) {
    std::mt19937 random(960);
    for (const Chess960Case& test : CASES) {
        for (int game = 0; game < 20; ++game) {
            SetChess960(test.XFen);
            for (int ply = 0; ply < 60; ++ply) {
                GenerateMoves(Pos);
                ASSERT_EQ(HasLegalMove(Pos), Pos.MoveCount != 0) << FormatFen(Pos, Pos.Castling);
                if (Pos.MoveCount == 0) break;
                const Position before = Pos;
                for (int i = 0; i < before.MoveCount; ++i) {
                    const Move move = before.MoveList[i];
                    Pos = before;
                    const std::string san = FormatSan(Pos, move);
                    Pos = before;
                    ASSERT_EQ(ParseSan(Pos, san), i) << FormatFen(Pos, Pos.Castling) << " " << san;
                    if (move.Flags & MOVE_CASTLE) {
                        ASSERT_EQ(ParseSan(Pos, FormatCoordinates(Pos, move)), i) << FormatCoordinates(Pos, move);
                    }
                }
                Pos = before;
                // Castlings first, when there are any, so that games reach them.
                int pick = static_cast<int>(random() % static_cast<unsigned>(before.MoveCount));
                for (int i = 0; i < before.MoveCount; ++i)
                    if ((before.MoveList[i].Flags & MOVE_CASTLE) && random() % 2 == 0) pick = i;
                ASSERT_TRUE(MakeMove(Pos, before.MoveList[pick]));
            }
        }
    }
}
