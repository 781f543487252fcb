#include <gtest/gtest.h>

#include <string>

#include "common/game_record.h"
#include "engine/history.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "pgn/char_source.h"
#include "pgn/movetext.h"
#include "pgn/pgn_test_support.h"
#include "pgn/tag_section.h"

namespace {

struct Replay {
    int Plies;
    ResultCode Result;
    std::string Comment;
    int Illegal;
    std::string LastText;
};

// Reads the first game of "[Event \"x\"]\n\n" + movetext.
Replay ReadGame(const std::string& movetext, int window = 256) {
    CreatePositionHistory(TestReading().History);
    ResetGameRecord(TestReading().Game);
    OpenBytes("[Event \"x\"]\n\n" + movetext, window);
    EXPECT_TRUE(ReadTagSection(TestReading()) || movetext.empty());
    ReadMovetext(TestReading());
    Replay replay{TestReading().Game.PlyCount, TestReading().Game.MovetextResult, std::string(TextView(TestReading().Game.ResultComment)), TestReading().Game.IllegalPly, ""};
    if (TestReading().Game.PlyCount > 0) replay.LastText = std::string(MoveTextOfPly(TestReading().Game, TestReading().Game.PlyCount));
    return replay;
}

}  // namespace

TEST(ReadMovetext, ExamplesTable) {
    struct Case {
        const char* Movetext;
        int Plies;
        ResultCode Result;
        const char* Comment;
        int Illegal;
        const char* LastText;
    };
    const Case cases[] = {
        {"1. e4 e5 2. Nf3 Nc6 1/2-1/2\n", 4, 0, "", 0, "Nc6"},
        {"1.e4 e5 2.Nf3 1-0\n", 3, 1, "", 0, "Nf3"},
        {"1. e4 1... e5 0-1\n", 2, 2, "", 0, "e5"},
        {"1. e4\r\ne5\r\n2. Nf3 *\r\n", 4, 3, "", 0, "*"},
        {"1. e4 e5 {White mates} 1-0\n", 2, 1, "{White mates}", 0, "e5"},
        {"1. e4 e5 {White mates} 1/2-1/2\n", 2, 0, "{White mates}", 0, "e5"},
        {"1. e4 e5 {White mates} 0-1\n", 2, 2, "{White mates}", 0, "e5"},
        {"1. e4 e5 {White mates} *\n", 2, 3, "{White mates}", 0, "e5"},
        {"1. e4 e5 {Black\nresigns} 1-0\n", 2, 1, "{Blackresigns}", 0, "e5"},
        {"1. e4 {+0.31/11 2} e5 {-1.05/9} 2. Nf3 {0.00/1} Nc6 1-0\n", 4, 1, "", 0, "Nc6"},
        // Blanks after move numbers and engine comments: one, two, before a
        // line end, before dots.
        {"1. e4 {+0.31/11 2}  e5 {-1.05/9}\n2.  Nf3 {0.00/1} 1-0\n", 3, 1, "", 0, "Nf3"},
        {"1. e4 {+0.31/11 2} 1... e5 {+0.10/2} 1/2-1/2\n", 2, 0, "", 0, "e5"},
        {"1. e4 {+0.31/11 2} ... e5 0-1\n", 2, 2, "", 0, "e5"},
        {"1. e4 e5 {book} 5. Nf3 Nc6\n", 2, 3, "{book}", 0, "e5"},
        {"1. e4 e5 {book} 5. Nf3 Nc6 1-0\n", 2, 1, "{book}", 0, "e5"},
        {"1. e4 e5 {book} 10. Nf3 Nc6\n", 2, 0, "{book}", 0, "e5"},
        {"1. e4 e5 {book} 10. Nf3 Nc6\n0-1\n", 2, 2, "{book}", 0, "e5"},
        {"1. e4 e5 2. Ke3 Nf6 1-0\n", 3, 1, "", 3, "Ke3"},
        {"1. e4 e5 2. Ke3 {+1.00/3} Nf6 1-0\n", 3, 3, "", 3, "Ke3"},
        {"1. e4 e5 2. Ke3 {White wins} 1-0\n", 3, 1, "{White wins}", 3, "Ke3"},
        // "0-0" opens a number token that runs to the next ".": Be7 is skipped
        // and d3 is read as White's move.
        {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. 0-0 Be7 5. d3 1-0\n", 7, 1, "", 0, "d3"},
        {"1. e4 e5 2. Nf3", 3, 3, "", 0, "Nf3"},
        {"1. e4 e5 2. Nf3\n", 3, 3, "", 0, "Nf3"},
        {"", 0, 3, "", 0, ""},
        {"1. e4 e5 {unclosed comment\n", 2, 3, "{unclosed comment", 0, "e5"},
        {"1. e4 e5 2. $1 Nf3 1-0\n", 3, 1, "", 3, "$1"},
        {"1. e4 (1. d4) e5 1-0\n", 2, 1, "", 2, "(1."},
    };
    for (const Case& test : cases) {
        for (int window : {1, 7, 256}) {
            const Replay replay = ReadGame(test.Movetext, window);
            const std::string label = std::string(test.Movetext) + " window " + std::to_string(window);
            EXPECT_EQ(replay.Plies, test.Plies) << label;
            EXPECT_EQ(replay.Result, test.Result) << label;
            EXPECT_EQ(replay.Comment, test.Comment) << label;
            EXPECT_EQ(replay.Illegal, test.Illegal) << label;
            EXPECT_EQ(replay.LastText, test.LastText) << label;
        }
    }
}

TEST(ReadMovetext, ABracketBetweenMovesEndsTheMovetext) {
    CreatePositionHistory(TestReading().History);
    ResetGameRecord(TestReading().Game);
    OpenBytes("[Event \"x\"]\n\n1. e4 e5 [%clk 0:01:00]\n2. Nf3 Nc6 1-0\n");
    ASSERT_TRUE(ReadTagSection(TestReading()));
    ReadMovetext(TestReading());
    EXPECT_EQ(TestReading().Game.PlyCount, 2);
    EXPECT_EQ(TestReading().Game.MovetextResult, 3);
    EXPECT_EQ(CurrentChar(TestReading().Source), '[');
    // The rest of that line is a tag line without a quote; the next lines
    // are a further game, replayed from the start.
    ASSERT_TRUE(ReadTagSection(TestReading()));
    ReadMovetext(TestReading());
    EXPECT_EQ(TestReading().Game.PlyCount, 2);
    EXPECT_EQ(MoveTextOfPly(TestReading().Game, 1), "Nf3");
    EXPECT_EQ(TestReading().Game.MovetextResult, 1);
    EXPECT_FALSE(ReadTagSection(TestReading()));
}

TEST(ReadMovetext, NoMovetextBeforeTheNextGame) {
    CreatePositionHistory(TestReading().History);
    ResetGameRecord(TestReading().Game);
    OpenBytes("[Event \"x\"]\n\n[Event \"y\"]\n\n1. d4 *\n");
    ASSERT_TRUE(ReadTagSection(TestReading()));
    ReadMovetext(TestReading());
    EXPECT_EQ(TestReading().Game.PlyCount, 0);
    EXPECT_EQ(TestReading().Game.MovetextResult, 3);
    ASSERT_TRUE(ReadTagSection(TestReading()));
    ReadMovetext(TestReading());
    EXPECT_EQ(TestReading().Game.PlyCount, 2);
    EXPECT_EQ(FormatFen(Pos), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -");
}

TEST(ReadMovetext, ALongTokenKeepsItsFirstCharacters) {
    const std::string longToken = "e4" + std::string(400, '!');
    const Replay replay = ReadGame("1. " + longToken + " e5 1-0\n");
    EXPECT_EQ(replay.Plies, 2);
    EXPECT_EQ(MoveTextOfPly(TestReading().Game, 1), "e4!!!!!!!!");
    EXPECT_EQ(replay.Result, 1);
}

// After an illegal move the reading passes over the rest of the game; a
// "[" after an engine comment on the same line starts no game.
TEST(ReadMovetext, ABracketWithinALineAfterAnIllegalMoveStartsNoGame) {
    for (int window : {1, 7, 256}) {
        const Replay replay = ReadGame("1. e4 e5 2. Ke3 {+1.00/3} [Event \"y\"]\n\n1. d4 *\n", window);
        EXPECT_EQ(replay.Plies, 3) << window;
        EXPECT_EQ(replay.Illegal, 3) << window;
        EXPECT_FALSE(ReadTagSection(TestReading())) << window;
    }
}
