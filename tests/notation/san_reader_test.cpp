#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"
#include "support/set_position.h"
#include "support/random_game.h"
#include "support/test_position.h"

namespace {

std::string SquareName(int square) {
    return std::string{static_cast<char>('a' + FileOf(square)), static_cast<char>('8' - RowOf(square))};
}

// The move the text reads as, "e2e4" or "e7e8=5", or "none".
std::string Read(const char* fen, const char* text) {
    SetPositionFromFen(fen);
    GenerateMoves(Pos);
    const int index = ParseSan(Pos, text);
    if (index < 0) return "none";
    const Move& move = Pos.MoveList[index];
    std::string result = SquareName(move.From) + SquareName(move.To);
    if (move.Promote != 0) result += "=" + std::to_string(move.Promote);
    return result;
}

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// e4 can take on d5, e2 on d3, c4 on d5.
constexpr const char* PAWN_CAPTURES = "4k3/8/8/3p4/2P1P3/3p4/4P3/4K3 w - -";
constexpr const char* CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
constexpr const char* PROMOTION = "3rk3/4P3/8/8/8/8/8/4K3 w - -";
constexpr const char* QUEENS = "1k6/8/8/8/4Q2Q/8/8/K6Q w - -";

}  // namespace

TEST(ParseSan, CasesTable) {
    struct Case {
        const char* Fen;
        const char* Text;
        const char* Move;
    };
    const Case cases[] = {
        {START, "e4", "e2e4"},
        {START, "Nf3", "g1f3"},
        {START, "nf3", "g1f3"},
        {START, "Nf3!", "g1f3"},
        {START, "Nf3?!", "g1f3"},
        {START, "Nf3#", "g1f3"},
        {START, "Nf3++", "g1f3"},
        {START, "Ngf3", "g1f3"},
        {START, "N1f3", "g1f3"},
        {START, "E4", "none"},
        {START, "e5", "none"},
        {START, "", "none"},
        {START, "e", "none"},
        {START, "*", "none"},
        {START, "Pe4", "e2e4"},
        {START, "pe4", "e2e4"},
        {START, "e2e4", "e2e4"},
        {START, "g1f3", "g1f3"},
        {START, "e2e4!", "e2e4"},
        {START, "e2e5", "none"},
        {START, "O-O", "none"},
        {PAWN_CAPTURES, "exd5", "e4d5"},
        {PAWN_CAPTURES, "ed5", "e4d5"},
        {PAWN_CAPTURES, "exd5+", "e4d5"},
        {PAWN_CAPTURES, "cxd5", "c4d5"},
        {PAWN_CAPTURES, "xd5", "none"},
        {PAWN_CAPTURES, "exd3", "e2d3"},
        {PAWN_CAPTURES, "cd", "c4d5"},
        {PAWN_CAPTURES, "ed", "none"},   // two pawn moves from e to d
        {PAWN_CAPTURES, "cb", "none"},   // no such move
        {PAWN_CAPTURES, "e4xd5", "e4d5"},
        {PAWN_CAPTURES, "e4Xd5", "e4d5"},
        {CASTLING, "O-O", "e1g1"},
        {CASTLING, "0-0", "e1g1"},
        {CASTLING, "o-o", "e1g1"},
        {CASTLING, "O-O!", "e1g1"},
        {CASTLING, "O-O-O+", "e1c1"},
        {CASTLING, "0-0-0?", "e1c1"},
        {CASTLING, "e1g1", "e1g1"},
        {CASTLING, "Kg1", "e1g1"},     // the king's move of castling matches too
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O-O", "e8c8"},
        {PROMOTION, "e8=Q", "none"},   // the king blocks e8: only the capture promotes
        {PROMOTION, "exd8=Q", "e7d8=5"},
        {PROMOTION, "exd8Q", "e7d8=5"},
        {PROMOTION, "exd8q", "e7d8=5"},
        {PROMOTION, "exd8=n", "e7d8=2"},
        {PROMOTION, "exd8", "none"},
        {PROMOTION, "e7d8q", "e7d8=5"},
        {PROMOTION, "e7d8", "none"},
        {PROMOTION, "ed", "none"},     // four promotions: never unique
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8=Q", "a7a8=5"},
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8Q", "a7a8=5"},
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8=q", "a7a8=5"},
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8", "none"},
        {QUEENS, "Qh4e1", "none"},     // a queen move to h4; the e1 is not read
        {QUEENS, "Qe1", "e4e1"},       // ambiguous: the first in list order
        {QUEENS, "Qd4", "e4d4"},
        {QUEENS, "Qhe1", "h4e1"},
        {QUEENS, "Q1e1", "h1e1"},
        // "b" is a file, "B" a bishop.
        {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "bxc3", "b2c3"},
        {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "Bxc3", "d2c3"},
        {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "BXc3", "d2c3"},
    };
    for (const Case& test : cases) EXPECT_EQ(Read(test.Fen, test.Text), test.Move) << test.Fen << " " << test.Text;
}

namespace {

// The first move in list order of the kind, to the square, from the file
// or row when given (-1 when not), promoting to nothing: what the common
// shapes ask for.
int FirstMatch(int kind, int to, int fromFile, int fromRow) {
    for (int i = 0; i < Pos.MoveCount; ++i) {
        const Move& move = Pos.MoveList[i];
        if (KindOf(Pos.Board[move.From]) != kind || move.To != to || move.Promote != 0) continue;
        if (fromFile >= 0 && FileOf(move.From) != fromFile) continue;
        if (fromRow >= 0 && RowOf(move.From) != fromRow) continue;
        return i;
    }
    return -1;
}

}  // namespace

// "e4", "Nf3", "nf3", "exd5", "Nxe5", "Nbd7", "R1e2" with and without a
// check mark, at every position of random games, for every target of a
// legal move and a few more.
TEST(ParseSan, CommonShapesReadAsTheRuleSays) {
    const std::string letters = "KQRBNPkqrnp";
    std::mt19937 random(99);
    for (int game = 0; game < 8; ++game) {
        SetStartPosition(Pos);
        for (int ply = 0; ply < 80; ++ply) {
            GenerateMoves(Pos);
            if (Pos.MoveCount == 0) break;
            std::vector<int> targets = {0, 27, 36, 63};
            for (int i = 0; i < Pos.MoveCount; ++i) targets.push_back(Pos.MoveList[i].To);
            for (const int to : targets) {
                const std::string square = SquareName(to);
                struct Token {
                    std::string Text;
                    int Kind, FromFile, FromRow;
                };
                std::vector<Token> tokens = {{square, PAWN, -1, -1}};
                for (int file = 0; file < 8; ++file)
                    tokens.push_back({std::string{static_cast<char>('a' + file), 'x'} + square, PAWN, file, -1});
                for (const char letter : letters) {
                    const int kind = std::string("pnbrqk").find(static_cast<char>(std::tolower(letter))) + 1;
                    tokens.push_back({std::string{letter} + square, kind, -1, -1});
                    tokens.push_back({std::string{letter, 'x'} + square, kind, -1, -1});
                    for (int i = 0; i < 8; ++i) {
                        tokens.push_back({std::string{letter, static_cast<char>('a' + i)} + square, kind, i, -1});
                        tokens.push_back({std::string{letter, static_cast<char>('8' - i)} + square, kind, -1, i});
                    }
                }
                for (const Token& token : tokens) {
                    const int expected = FirstMatch(token.Kind, to, token.FromFile, token.FromRow);
                    ASSERT_EQ(ParseSan(Pos, token.Text), expected) << token.Text << " game " << game << " ply " << ply;
                    ASSERT_EQ(ParseSan(Pos, token.Text + "+"), expected) << token.Text << "+";
                }
            }
            ASSERT_TRUE(PlayRandomMove(random, MOVE_PAWN));
        }
    }
}
