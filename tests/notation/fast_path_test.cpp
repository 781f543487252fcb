#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/move_writers.h"
#include "notation/san_reader.h"
#include "support/random_game.h"
#include "support/set_position.h"
#include "support/test_position.h"

namespace {

bool SameMove(const Move& a, const Move& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string SquareName(int square) {
    return std::string{static_cast<char>('a' + FileOf(square)), static_cast<char>('8' - RowOf(square))};
}

// Texts a game file might hold for the move, right or wrong.
std::vector<std::string> TextsFor(const Move& move, const std::string& san) {
    std::vector<std::string> texts = {san, SquareName(move.From) + SquareName(move.To)};
    std::string plain = san;
    if (!plain.empty() && (plain.back() == '+' || plain.back() == '#')) plain.pop_back();
    texts.push_back(plain);
    if (!plain.empty() && plain[0] >= 'A' && plain[0] <= 'Z' && plain[0] != 'O')
        texts.push_back(static_cast<char>(plain[0] - 'A' + 'a') + plain.substr(1));
    std::string noCapture = plain;
    if (const std::size_t x = noCapture.find('x'); x != std::string::npos) noCapture.erase(x, 1);
    texts.push_back(noCapture);
    texts.push_back(std::string{static_cast<char>('a' + FileOf(move.From)), static_cast<char>('a' + FileOf(move.To))});
    texts.push_back(SquareName(move.To));
    texts.push_back("N" + SquareName(move.To));
    texts.push_back("K" + SquareName(move.To));
    // The piece's letter and the target alone, though another piece of the
    // kind may reach it too.
    if (!plain.empty() && plain[0] >= 'B' && plain[0] <= 'R' && plain[0] != 'K' && plain[0] != 'N' && plain[0] != 'O')
        texts.push_back(plain[0] + SquareName(move.To));
    texts.push_back(plain.substr(0, plain.size() > 2 ? plain.size() - 2 : 0));
    if (move.Flags & MOVE_PROMOTION) {
        texts.push_back(SquareName(move.From) + SquareName(move.To) + "q");
        texts.push_back(SquareName(move.To) + "=Q");
        texts.push_back(SquareName(move.To) + "N");
    }
    for (const char* castling : {"O-O", "O-O-O", "0-0", "0-0-0", "O-O+"}) texts.push_back(castling);
    return texts;
}

// In the live position: the candidate list and its parts agree with the
// legal list, and for every text the played move is ParseSan's pick.
void CompareAtPosition(const std::string& where) {
    GenerateMoves(Pos);
    ASSERT_EQ(HasLegalMove(Pos), Pos.MoveCount != 0) << where;
    const Position legal = Pos;
    std::uint8_t pieces[32];
    std::memcpy(pieces, Pos.PieceSquare, sizeof pieces);

    GenerateCandidateMoves(Pos);
    std::vector<Move> legalCandidates;
    for (int i = 0; i < Pos.Candidates.Count; ++i)
        if (IsLegalMove(Pos, Pos.Candidates.List[i])) legalCandidates.push_back(Pos.Candidates.List[i]);
    ASSERT_EQ(static_cast<int>(legalCandidates.size()), legal.MoveCount) << where;
    for (int i = 0; i < legal.MoveCount; ++i) ASSERT_TRUE(SameMove(legalCandidates[i], legal.MoveList[i])) << where;

    std::vector<Move> whole(Pos.Candidates.List, Pos.Candidates.List + Pos.Candidates.Count), parts;
    const int base = Pos.Side == WHITE ? 0 : 16;
    for (int index = base; index < base + 16; ++index) {
        GeneratePieceCandidates(Pos, index);
        parts.insert(parts.end(), Pos.Candidates.List, Pos.Candidates.List + Pos.Candidates.Count);
    }
    GenerateCastlingCandidates(Pos);
    parts.insert(parts.end(), Pos.Candidates.List, Pos.Candidates.List + Pos.Candidates.Count);
    GenerateEnPassantCandidates(Pos);
    parts.insert(parts.end(), Pos.Candidates.List, Pos.Candidates.List + Pos.Candidates.Count);
    ASSERT_EQ(parts.size(), whole.size()) << where;
    for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_TRUE(SameMove(parts[i], whole[i])) << where;

    for (int m = 0; m < legal.MoveCount; ++m) {
        Pos = legal;
        std::memcpy(Pos.PieceSquare, pieces, sizeof pieces);
        const std::string san = FormatSan(Pos, legal.MoveList[m]);
        for (const std::string& text : TextsFor(legal.MoveList[m], san)) {
            Pos = legal;
            std::memcpy(Pos.PieceSquare, pieces, sizeof pieces);
            const int reference = ParseSan(Pos, text);
            const bool played = PlayTokenMove(Pos, text);
            ASSERT_EQ(played, reference >= 0) << where << " text " << text;
            if (played) {
                ASSERT_TRUE(SameMove(Pos.Undo.Played, legal.MoveList[reference])) << where << " text " << text;
                UnmakeMove(Pos);
            }
            ASSERT_EQ(std::memcmp(static_cast<const PositionSnapshot*>(&Pos), static_cast<const PositionSnapshot*>(&legal),
                                  sizeof(PositionSnapshot)),
                      0)
                << where << " text " << text;
            ASSERT_EQ(std::memcmp(pieces, Pos.PieceSquare, sizeof pieces), 0) << where << " text " << text;
        }
    }
    Pos = legal;
    std::memcpy(Pos.PieceSquare, pieces, sizeof pieces);
}

}  // namespace

// The fast token reader against the literal generator, on every position
// of long random games (with promotions, castling and en passant).
TEST(FastPath, AgreesWithTheLiteralGeneratorOnRandomGames) {
    std::mt19937 random(2026);
    for (int game = 0; game < 40; ++game) {
        SetStartPosition(Pos);
        for (int ply = 0; ply < 300; ++ply) {
            CompareAtPosition("game " + std::to_string(game) + " ply " + std::to_string(ply));
            if (HasFatalFailure()) return;
            if (!PlayRandomMove(random, MOVE_PAWN | MOVE_CASTLE)) break;
        }
    }
}

// Positions the random games seldom reach: sliders of a kind on lines
// through one target, free or with a piece between for one of them (the
// other free, pinned or absent), and castling with its right, with a piece
// between, through an attacked square, out of check, for both sides and
// in Chess960.
TEST(FastPath, AgreesWithTheLiteralGeneratorOnHandMadePositions) {
    const char* fens[] = {
        "4k3/8/8/8/8/8/8/R2K3R w - - 0 1",           // Rb1, Rf1: the other rook is behind the king
        "k7/8/8/8/8/8/K7/R6R w - - 0 1",             // Rd1 for either rook: the first in the list
        "4r2k/8/8/8/8/R1N1R3/8/4K3 w - - 0 1",       // Rd3: e3 is pinned, a3 is blocked by the knight
        "8/8/4k3/1q6/8/8/8/Q2N2QK w - - 0 1",        // two queens, a knight between one of them and b1, c1
        "8/8/3k4/8/8/8/8/RB1K1B1R w - - 0 1",        // rooks and bishops behind pieces of their own
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",      // both sides may castle both ways
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1",    // a knight between on either side
        "r3k2r/8/8/8/8/5q2/8/R3K2R w KQkq - 0 1",    // the queen watches f1 and d1, and gives no check
        "r3k2r/8/8/8/8/8/4q3/R3K2R w KQkq - 0 1",    // in check
        "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1",        // one right each
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(SetPositionFromFen(fen)) << fen;
        CompareAtPosition(fen);
        if (HasFatalFailure()) return;
    }
    // Chess960, the rooks on b and g: "O-O" and "O-O-O" are its castlings.
    ASSERT_TRUE(SetPositionFromFen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1"));
    SetCastlingLayout(Pos, CastlingLayout{true, {62, 57, 6, 1}, {60, 4}});
    IndexPieceSquares(Pos);
    CompareAtPosition("Chess960");
}
