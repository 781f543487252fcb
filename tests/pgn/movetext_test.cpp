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
Replay ReadGame(const std::string& movetext, int window = 256, CommentRule comments = COMMENTS_WINBOARD) {
    TestReading().Options.Comments = comments;
    CreatePositionHistory(TestReading().History);
    ResetGameRecord(TestReading().Game);
    OpenBytes("[Event \"x\"]\n\n" + movetext, window);
    EXPECT_TRUE(ReadTagSection(TestReading()) || movetext.empty());
    ReadMovetext(TestReading());
    Replay replay{TestReading().Game.PlyCount, TestReading().Game.MovetextResult, std::string(TextView(TestReading().Game.ResultComment)), TestReading().Game.IllegalPly, ""};
    if (TestReading().Game.PlyCount > 0) replay.LastText = std::string(MoveTextOfPly(TestReading().Game, TestReading().Game.PlyCount));
    TestReading().Options.Comments = COMMENTS_WINBOARD;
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
    EXPECT_EQ(FormatFen(TestReading().Pos), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -");
}

TEST(ReadMovetext, ALongTokenKeepsItsFirstCharacters) {
    const std::string longToken = "e4" + std::string(400, '!');
    const Replay replay = ReadGame("1. " + longToken + " e5 1-0\n");
    EXPECT_EQ(replay.Plies, 2);
    EXPECT_EQ(MoveTextOfPly(TestReading().Game, 1), "e4!!!!!!!!");
    EXPECT_EQ(replay.Result, 1);
}

// Tokens short and long enough for either way of taking them, after move
// numbers and engine comments, ended by one blank, two, a line end or a
// CR LF: the same moves at every window size, so wherever a token, its
// blank or the character after that falls against the window's end.
TEST(ReadMovetext, TokensOfEveryLengthReadTheSameAtEveryWindowSize) {
    for (const char* after : {" ", "  ", "\n", "\r\n", " \n"}) {
        for (int marks = 0; marks <= 16; ++marks) {
            const std::string token = "Nf3" + std::string(static_cast<std::size_t>(marks), '!');
            const std::string movetext = std::string("1. ") + token + after + "Nf6" + after + "{+0.10/1 0.1}" + after +
                                         "2." + after + "g3" + after + "{-0.25/2}" + after + "g6 *\n";
            for (int window = 1; window <= 64; ++window) {
                const Replay replay = ReadGame(movetext, window);
                const std::string label = token + " window " + std::to_string(window);
                ASSERT_EQ(replay.Plies, 5) << label;
                EXPECT_EQ(replay.Illegal, 0) << label;
                EXPECT_EQ(replay.Result, 3) << label;
                EXPECT_EQ(MoveTextOfPly(TestReading().Game, 1), token.substr(0, 10)) << label;
                EXPECT_EQ(MoveTextOfPly(TestReading().Game, 4), "g6") << label;
                EXPECT_EQ(FormatFen(TestReading().Pos), "rnbqkb1r/pppppp1p/5np1/8/8/5NP1/PPPPPP1P/RNBQKB1R w KQkq -")
                    << label;
            }
        }
    }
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

// Under the runners' rule every comment is passed over, the movetext ends
// at its result token (after an illegal move too), and the reason is the
// last comment's after the last move, the same at every window size.
TEST(ReadMovetext, RunnersCommentsTable) {
    struct Case {
        std::string Movetext;
        int Plies;
        ResultCode Result;
        std::string Comment;
        int Illegal;
        std::string LastText;
    };
    const std::string longPart(300, 'x');
    const Case cases[] = {
        {"1. d4 {book} Nf6 {book} 2. c4 {+0.20/15 0.4s} e6 1-0\n", 4, 1, "", 0, "e6"},
        {"1. e4 {+0.1/2} e5 {-0.1/2, White resigns} 0-1\n", 2, 2, "{White resigns}", 0, "e5"},
        {"1. e4 {White\nresigns} e5 {a, b, c,\r\nBlack mates} 0-1\n", 2, 2, "{Black mates}", 0, "e5"},
        {"1. e4 ; to the end of the line\ne5 {Draw agreed} 1/2-1/2\n", 2, 0, "{Draw agreed}", 0, "e5"},
        {"1. e4 $1 e5 $2 2. Nf3 {+0.3/9} 1-0\n", 3, 1, "", 0, "Nf3"},
        {"1. e4 e5 2. Ke3 {+0.1/2} Nc6 {-0.3/4} {Black resigns} 1-0\n", 3, 1, "{Black resigns}", 3, "Ke3"},
        {"1. e4 e5 2. Ke3 {Black resigns} Nc6 {-0.3/4} 1-0\n", 3, 1, "", 3, "Ke3"},
        {"1. e4 e5 2. Ke3 {1-0 in the comment} ; 0-1 too\n0-1\n", 3, 2, "", 3, "Ke3"},
        {"{White makes an illegal move: foo} 0-1\n", 0, 2, "{White makes an illegal move: foo}", 0, ""},
        {"1. e4 e5 {unclosed\n", 2, 3, "{unclosed}", 0, "e5"},
        {"1. e4 {d=1, R50=12,} e5 {n=6261} 0-1\n", 2, 2, "", 0, "e5"},
        {"1. e4 e5 {M2/10 0.1s} 1-0\n", 2, 1, "", 0, "e5"},
        {"1. e4 e5 {Mate in two} 1-0\n", 2, 1, "{Mate in two}", 0, "e5"},
        {"1. e4 e5 { [%clk 0:03:00] } 1-0\n", 2, 1, "", 0, "e5"},
        {"1. e4 e5 {  " + longPart + ", White mates } 1-0\n", 2, 1, "{White mates}", 0, "e5"},
        // A reason longer than a text holds: its first characters, whatever
        // the window it was read in.
        {"1. e4 e5 {   " + longPart + "} 1-0\n", 2, 1, "{" + longPart.substr(0, 254), 0, "e5"},
        {"1. e4 e5 *\n", 3, 3, "", 0, "*"},
    };
    for (const Case& test : cases) {
        for (int window : {1, 7, 256, WINDOW_CAPACITY}) {
            const Replay replay = ReadGame(test.Movetext, window, COMMENTS_ANY);
            const std::string label = test.Movetext.substr(0, 60) + " window " + std::to_string(window);
            EXPECT_EQ(replay.Plies, test.Plies) << label;
            EXPECT_EQ(replay.Result, test.Result) << label;
            EXPECT_EQ(replay.Comment, test.Comment) << label;
            EXPECT_EQ(replay.Illegal, test.Illegal) << label;
            EXPECT_EQ(replay.LastText, test.LastText) << label;
        }
    }
}
