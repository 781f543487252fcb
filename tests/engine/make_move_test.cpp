/*
 * Checks what MakeMove changes in the shared Pos, that UnmakeMove puts it back, and that a refused
 * move leaves it alone. The shorter tests set a position, play a move found by FindMove, written
 * in SAN or built by hand, and compare fields with worked values or whole states through Copy and
 * ExpectSame. The last test plays random games and compares the data MakeMove keeps up to date
 * with full recomputation. UnmakeMove is called only after a move that was accepted, because a
 * refused one leaves nothing to take back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/attacks.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "support/set_position.h"
#include "support/random_game.h"
#include "support/test_position.h"

namespace {

// The state that must survive a move and its taking back. The piece list, XSide and the clock are
// held beside the snapshot so that they are compared too.
struct EngineCopy {
    PositionSnapshot Snapshot;
    std::uint8_t Pieces[32];
    std::uint8_t XSide;
    std::int32_t Clock;
};

EngineCopy Copy() {
    EngineCopy copy;
    // Position derives from PositionSnapshot, so this assignment takes just that part of Pos.
    copy.Snapshot = Pos;
    std::memcpy(copy.Pieces, Pos.PieceSquare, sizeof copy.Pieces);
    copy.XSide = Pos.XSide;
    copy.Clock = Pos.HalfmoveClock;
    return copy;
}

void ExpectSame(const EngineCopy& a, const EngineCopy& b, const std::string& what) {
    // Comparing bytes covers the whole snapshot, including fields that no test here names.
    EXPECT_EQ(std::memcmp(&a.Snapshot, &b.Snapshot, sizeof a.Snapshot), 0) << what;
    EXPECT_EQ(std::memcmp(a.Pieces, b.Pieces, sizeof a.Pieces), 0) << what;
    EXPECT_EQ(a.XSide, b.XSide) << what;
    EXPECT_EQ(a.Clock, b.Clock) << what;
}

// Squares count from a8 = 0 along the rows to h1 = 63, so "e8" is 4 and "e1" is 60.
int SquareOf(const char* name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

// The generated move from `from` to `to` (the first one, for promotions
// the one to `promote`), or a move with Flags 255 when there is none.
Move FindMove(const char* from, const char* to, int promote = 0) {
    // This refills Pos.MoveList and Pos.MoveCount, so indices into an earlier list no longer hold
    // afterwards.
    GenerateMoves(Pos);
    for (int i = 0; i < Pos.MoveCount; ++i) {
        const Move move = Pos.MoveList[i];
        // Promote has to match as well: a pawn going from b7 to b8 has several moves with the same
        // two squares, and the default 0 finds none of them.
        if (move.From == SquareOf(from) && move.To == SquareOf(to) && move.Promote == promote) return move;
    }
    return Move{0, 0, 0, 255};
}

}  // namespace

TEST(MakeMove, DoubleStepSetsEpSquareOnlyBesideAnEnemyPawn) {
    SetStartPosition(Pos);
    ASSERT_TRUE(PlaySanMoves("1. e4"));
    // No black pawn stands on d4 or f4 to capture on e3, so no en-passant square is set.
    EXPECT_EQ(Pos.EpSquare, NO_SQUARE);
    EXPECT_EQ(Pos.HalfmoveClock, 0);
    EXPECT_EQ(Pos.CastleRights, 15);
    EXPECT_EQ(Pos.Side, BLACK);
    EXPECT_EQ(Pos.XSide, WHITE);
    // Entry 12 is the pawn that began on e2; it is now on e4, which is 4 + 8 * 4 = 36.
    EXPECT_EQ(Pos.PieceSquare[12], 36);
    ASSERT_TRUE(PlaySanMoves("1... d5 2. e5 f5"));
    // The pawn on f5 lands beside the white one on e5. The square it passed over is f6: 5 + 8 * 2
    // = 21.
    EXPECT_EQ(Pos.EpSquare, 21);
}

TEST(MakeMove, HalfmoveClockCountsQuietMovesAndCastlingResetsIt) {
    SetStartPosition(Pos);
    ASSERT_TRUE(PlaySanMoves("1. Nf3 Nf6"));
    EXPECT_EQ(Pos.HalfmoveClock, 2);
    ASSERT_TRUE(PlaySanMoves("2. g3"));
    EXPECT_EQ(Pos.HalfmoveClock, 0);
    ASSERT_TRUE(PlaySanMoves("2... g6 3. Bg2 Bg7"));
    EXPECT_EQ(Pos.HalfmoveClock, 2);
    // Taken at clock 2, so that the king move can be undone and castling tried from the same
    // position.
    const EngineCopy before = Copy();
    ASSERT_TRUE(PlaySanMoves("4. Kf1"));
    EXPECT_EQ(Pos.HalfmoveClock, 3);
    // The king's move costs White both rights and leaves Black's untouched.
    EXPECT_EQ(Pos.CastleRights, CASTLE_BLACK_KING | CASTLE_BLACK_QUEEN);
    UnmakeMove(Pos);
    ExpectSame(Copy(), before, "Kf1 taken back");
    ASSERT_TRUE(PlaySanMoves("4. O-O"));
    // Castling sets the clock to 0 although it is neither a pawn move nor a capture; the king's
    // step to f1 above counted on to 3.
    EXPECT_EQ(Pos.HalfmoveClock, 0);
    EXPECT_EQ(Pos.Board[61], ROOK);
    // The rook's own entry must follow it to f1 (5 + 8 * 7 = 61), not just the board.
    EXPECT_EQ(Pos.PieceSquare[3], 61);
}

TEST(MakeMove, CornerMovesAndCapturesRemoveCastlingRights) {
    ASSERT_TRUE(SetPositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
    ASSERT_TRUE(MakeMove(Pos, FindMove("a1", "a2")));
    EXPECT_EQ(Pos.CastleRights, CASTLE_WHITE_KING | CASTLE_BLACK_KING | CASTLE_BLACK_QUEEN);
    ASSERT_TRUE(SetPositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
    ASSERT_TRUE(MakeMove(Pos, FindMove("h1", "h8")));
    // One capture ends two rights: the rook that left h1 takes White's king side with it, and the
    // rook lost on h8 takes Black's.
    EXPECT_EQ(Pos.CastleRights, CASTLE_WHITE_QUEEN | CASTLE_BLACK_QUEEN);
    EXPECT_EQ(Pos.PieceSquare[19], OFF_BOARD);
    ASSERT_TRUE(SetPositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -"));
    ASSERT_TRUE(MakeMove(Pos, FindMove("e8", "c8")));
    EXPECT_EQ(Pos.CastleRights, CASTLE_WHITE_KING | CASTLE_WHITE_QUEEN);
    EXPECT_EQ(Pos.Board[3], -ROOK);
    // Entry 18 is the rook from a8, which queen-side castling puts on d8, square 3.
    EXPECT_EQ(Pos.PieceSquare[18], 3);
}

TEST(MakeMove, UnmakeRestoresEveryKindOfMove) {
    struct Case {
        const char* Fen;
        const char* From;
        const char* To;
        int Promote;
    };
    // The rows take in a quiet move, a capture, en passant for both colours, all four castlings,
    // and promotions with and without a capture.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "g1", "f3", 0},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "e4", "d5", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5", "d6", 0},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", "e4", "d3", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1", "g1", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1", "c1", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8", "g8", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8", "c8", 0},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", QUEEN},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "a8", KNIGHT},
        {"4k3/8/8/8/8/8/6p1/4K2R b - -", "g2", "h1", ROOK},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        const EngineCopy before = Copy();
        const Move move = FindMove(test.From, test.To, test.Promote);
        ASSERT_NE(move.Flags, 255) << test.Fen << " " << test.From << test.To;
        // The entry is looked up before the move, while PieceSquare still holds the from-square. A
        // promoting pawn must keep its entry too, though the piece on the board changes.
        const int moverPieceIndex = [&] {
            for (int i = 0; i < 32; ++i)
                if (Pos.PieceSquare[i] == move.From) return i;
            return -1;
        }();
        ASSERT_TRUE(MakeMove(Pos, move));
        EXPECT_EQ(Pos.PieceSquare[moverPieceIndex], move.To) << "the mover keeps its index";
        UnmakeMove(Pos);
        ExpectSame(Copy(), before, std::string(test.Fen) + " " + test.From + test.To);
    }
}

TEST(MakeMove, RefusedMovesChangeNothing) {
    struct Case {
        const char* Fen;
        Move Candidate;
    };
    // These moves are written out as from, to, promotion and flags, because the list of legal
    // moves would not contain them. 51 to 36 is d2 to e4; 60 to 62 and 60 to 58 are the king's
    // castling moves from e1 to g1 and c1.
    const Case cases[] = {
        // The d2 knight is pinned by the bishop on b4.
        {"4k3/8/8/8/1b6/8/3N4/4K3 w - -", {51, 36, 0, 0}},
        // f1 is attacked: no castling king side, and the rook stays.
        {"4kr2/8/8/8/8/8/8/4K2R w K -", {60, 62, 0, MOVE_CASTLE}},
        // Castling out of check.
        {"4k3/4r3/8/8/8/8/8/R3K2R w KQ -", {60, 58, 0, MOVE_CASTLE}},
        // Into check on c1.
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q -", {60, 58, 0, MOVE_CASTLE}},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(SetPositionFromFen(test.Fen));
        const EngineCopy before = Copy();
        EXPECT_FALSE(MakeMove(Pos, test.Candidate)) << test.Fen;
        ExpectSame(Copy(), before, test.Fen);
    }
    // Only b1 attacked: queen-side castling stands.
    ASSERT_TRUE(SetPositionFromFen("1r2k3/8/8/8/8/8/8/R3K3 w Q -"));
    // The king goes over d1 to c1, and only the rook crosses b1, so the black rook on b8 does not
    // prevent it.
    EXPECT_TRUE(MakeMove(Pos, Move{60, 58, 0, MOVE_CASTLE}));
    EXPECT_EQ(Pos.Board[59], ROOK);
}

TEST(MakeMove, CaptureOfAPromotedPieceRemovesItsPawnIndex) {
    ASSERT_TRUE(SetPositionFromFen("4k3/1P6/8/8/8/8/8/4K3 w - -"));
    // The lone white pawn is given entry 8, which the next line confirms before the rest relies on
    // it.
    const int pawnIndex = 8;
    ASSERT_EQ(Pos.PieceSquare[pawnIndex], SquareOf("b7"));
    ASSERT_TRUE(PlaySanMoves("b8=Q Kd7"));
    ASSERT_TRUE(PlaySanMoves("Qc7+"));
    // The queen still uses the pawn's entry, so its move to c7 shows up there, and its capture
    // below must clear that same entry.
    EXPECT_EQ(Pos.PieceSquare[pawnIndex], SquareOf("c7"));
    ASSERT_TRUE(PlaySanMoves("Kxc7"));
    EXPECT_EQ(Pos.PieceSquare[pawnIndex], OFF_BOARD);
}

namespace {

// Pos.EntryAt is the inverse of Pos.PieceSquare, and Pos.Occupied the board's
// occupied squares.
bool EntriesMatchPieceSquares() {
    for (int square = 0; square < 64; ++square) {
        const int entry = Pos.EntryAt[square];
        // An entry of 32 or more fails before it can be used as an index into the 32 piece
        // squares.
        if (entry == NO_ENTRY ? Pos.Board[square] != EMPTY : entry >= 32 || Pos.PieceSquare[entry] != square) return false;
    }
    // The other direction is needed as well: two entries naming the same square would pass the
    // loop above, but EntryAt can point back to only one of them.
    for (int entry = 0; entry < 32; ++entry)
        if (Pos.PieceSquare[entry] != OFF_BOARD && Pos.EntryAt[Pos.PieceSquare[entry]] != entry) return false;
    for (int square = 0; square < 64; ++square)
        if (((Pos.Occupied >> square) & 1) != (Pos.Board[square] != EMPTY)) return false;
    return true;
}

}  // namespace

// What MakeMove keeps besides the board (the check flag and the index of
// the piece list by square) and its short legality test out of check,
// against full attack scans and the piece list: every candidate of every
// position of random games from the start and from positions rich in pins,
// checks, en passant and promotions.
TEST(MakeMove, CheckFlagEntryIndexAndShortLegalityTestAgreeWithFullScans) {
    // The null entry stands for the normal start position. Seven starts, 30 games each and up to
    // 200 plies give at most 42,000 positions.
    const char* starts[] = {
        nullptr,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "8/8/8/2k5/3Pp3/8/8/4K2Q b - d3",
        "4k3/8/8/KpP4r/8/8/8/8 w - b6",
    };
    std::mt19937 random(7);
    for (const char* fen : starts) {
        for (int game = 0; game < 30; ++game) {
            if (fen == nullptr)
                SetStartPosition(Pos);
            else
                ASSERT_TRUE(SetPositionFromFen(fen)) << fen;
            for (int ply = 0; ply < 200; ++ply) {
                const std::string where = std::string(fen ? fen : "start") + " game " + std::to_string(game) +
                                          " ply " + std::to_string(ply);
                ASSERT_EQ(Pos.SideInCheck, InCheck(Pos, Pos.SideToMove())) << where;
                ASSERT_TRUE(EntriesMatchPieceSquares()) << where;
                GenerateCandidateMoves(Pos);
                // The loop runs over a copy, so making and taking back moves on Pos cannot disturb
                // it.
                const CandidateMoves candidates = Pos.Candidates;
                std::vector<Move> acceptedMoves;
                for (int i = 0; i < candidates.Count; ++i) {
                    const Move move = candidates.List[i];
                    const bool accepted = MakeMove(Pos, move);
                    if (accepted) acceptedMoves.push_back(move);
                    if (accepted) {
                        // After an accepted move the turn has passed, so the opponent of the side
                        // to move is the mover, whose king must not be in check.
                        ASSERT_FALSE(InCheck(Pos, Opponent(Pos.SideToMove()))) << where << " move " << i;
                        ASSERT_EQ(Pos.SideInCheck, InCheck(Pos, Pos.SideToMove())) << where << " move " << i;
                        ASSERT_TRUE(EntriesMatchPieceSquares()) << where << " move " << i;
                        UnmakeMove(Pos);
                    }
                    // Reached after refused moves as well, which must also leave the entries
                    // consistent.
                    ASSERT_TRUE(EntriesMatchPieceSquares()) << where << " after move " << i;
                    // Whether castling is allowed depends on the king being in check, so a false
                    // flag could change the answer itself and not just how it is found.
                    if (move.Flags & MOVE_CASTLE) continue;
                    // Claiming check makes MakeMove scan every line.
                    const bool inCheck = Pos.SideInCheck;
                    Pos.SideInCheck = true;
                    const bool fullyTested = MakeMove(Pos, move);
                    if (fullyTested) UnmakeMove(Pos);
                    // Put back whether or not the move was accepted, because the next candidate's
                    // first test needs the true flag.
                    Pos.SideInCheck = inCheck;
                    ASSERT_EQ(accepted, fullyTested) << where << " move " << i;
                }
                // The legal list is exactly the candidates MakeMove accepts.
                GenerateMoves(Pos);
                // Equal counts come first, so that the loop below stays within acceptedMoves; it
                // then requires the same moves in the same order.
                ASSERT_EQ(Pos.MoveCount, static_cast<int>(acceptedMoves.size())) << where;
                for (int i = 0; i < Pos.MoveCount; ++i)
                    ASSERT_EQ(std::memcmp(&Pos.MoveList[i], &acceptedMoves[i], sizeof(Move)), 0) << where << " " << i;
                if (Pos.MoveCount == 0) break;
                ASSERT_TRUE(PlayRandomMove(random, MOVE_PAWN)) << where;
            }
        }
    }
}
