// The PGN of match runners under --comments=any: replayed through every
// comment, their reasons read, their forfeits checked on the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/banner.h"
#include "support/run_program.h"

namespace {


// The value of the report line that begins with `start`, in each block.
std::vector<std::string> LinesStarting(const std::string& report, const std::string& start) {
    std::vector<std::string> values;
    for (std::size_t at = report.find("\r\n" + start); at != std::string::npos;
         at = report.find("\r\n" + start, at + 1)) {
        const std::size_t from = at + 2 + start.size();
        values.push_back(report.substr(from, report.find("\r\n", from) - from));
    }
    return values;
}

}  // namespace

// A file of each style, its report worked out by hand: every game replayed
// to its last move, its reason found and judged as the Winboard way would.
TEST(RunnerComments, EachRunnerStyleGivesTheReportWorkedOutByHand) {
    const std::string directory = FixturePath("runners");
    // studies: variations three deep (comments, glyphs, ";" and null moves
    // in them), a tag section a blank line interrupts, a comment never
    // closed that runs into the next game.
    for (const char* style : {"cutechess", "fastchess", "c_chess_cli", "site_export", "broadcast", "studies"}) {
        const std::string name = std::string(style) + ".pgn";
        const std::string expected = ReadWholeFile(directory + "/" + style + ".res");
        for (const char* threads : {"--threads=1", "--threads=3"}) {
            const std::string scratch = MakeScratchDirectory();
            WriteWholeFile(scratch + "/" + name, ReadWholeFile(directory + "/" + name));
            const ProgramRun run = RunTarnwick({"--comments=any", threads, name, "out.res", "-1"}, scratch);
            EXPECT_EQ(run.ExitStatus, 0) << style;
            EXPECT_EQ(run.StandardError, "") << style;
            EXPECT_EQ(ReadWholeFile(scratch + "/out.res"), expected) << style << " " << threads;
        }
    }
}

// The move a forfeit names is tried in the final position: legal, the
// forfeit is false; not legal, or not a move at all, it stands.
TEST(RunnerComments, ForfeitsAreCheckedOnTheBoard) {
    struct Case {
        std::string Movetext;
        std::string Analysis;  // the analysed result and text, as the report writes them
        std::string Level;
    };
    const Case cases[] = {
        {"1. e4 e5 2. Nf3 {+0.3/9, Black makes an illegal move: b8c6} 1-0",
         "* {false forfeit: b8c6 is legal}", "4"},
        {"1. e4 e5 2. Nf3 {+0.3/9, Black makes an illegal move: e8e6} 1-0",
         "1-0 {forfeit for illegal move e8e6}", "0"},
        // A king's move onto its own rook is castling, legal or not.
        {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 {-0.1/9, White makes an illegal move: e1h1} 0-1",
         "* {false forfeit: e1h1 is legal}", "4"},
        {"1. e4 e5 {book, White makes an illegal move: e1h1} 0-1", "0-1 {forfeit for illegal move e1h1}", "0"},
        // XBoard's words, with the coordinates in brackets.
        {"1. e4 e5 2. Nf3 {Xboard: Forfeit due to illegal move: Nc6 (b8c6)} 1-0",
         "* {false forfeit: Nc6 (b8c6) is legal}", "4"},
        {"1. e4 e5 2. Nf3 {Xboard: Forfeit due to invalid move: Ke6} 1-0", "1-0 {forfeit for illegal move Ke6}", "0"},
        {"{White makes an illegal move: foo} 0-1", "0-1 {forfeit for illegal move foo}", "0"},
        {"{White makes an illegal move: e7e8q} 0-1", "0-1 {forfeit for illegal move e7e8q}", "0"},
    };
    std::string games;
    for (const Case& test : cases) games += "[White \"W\"]\n[Black \"B\"]\n[Result \"*\"]\n\n" + test.Movetext + "\n\n";
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/forfeits.pgn", games);
    const ProgramRun run = RunTarnwick({"--comments=any", "forfeits.pgn", "out.res", "-1"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    const std::string report = ReadWholeFile(directory + "/out.res");
    const std::vector<std::string> analyses = LinesStarting(report, "Analyze result:");
    const std::vector<std::string> levels = LinesStarting(report, "Warning level :");
    ASSERT_EQ(analyses.size(), std::size(cases));
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        EXPECT_EQ(analyses[i], cases[i].Analysis) << cases[i].Movetext;
        // Every Result tag here is "*": a verdict other than it is level 4.
        EXPECT_EQ(levels[i], "4") << cases[i].Movetext;
    }

    // With the Result tags agreeing, the level is the forfeit's own; and
    // under the Winboard rule the same comments are no forfeits.
    std::string agreeing;
    for (const Case& test : cases) {
        const std::string result = test.Movetext.substr(test.Movetext.rfind(' ') + 1);
        agreeing += "[White \"W\"]\n[Black \"B\"]\n[Result \"" + result + "\"]\n\n" + test.Movetext + "\n\n";
    }
    WriteWholeFile(directory + "/agreeing.pgn", agreeing);
    ASSERT_EQ(RunTarnwick({"--comments=any", "agreeing.pgn", "a.res", "-1"}, directory).ExitStatus, 0);
    const std::vector<std::string> ownLevels = LinesStarting(ReadWholeFile(directory + "/a.res"), "Warning level :");
    ASSERT_EQ(ownLevels.size(), std::size(cases));
    for (std::size_t i = 0; i < ownLevels.size(); ++i) EXPECT_EQ(ownLevels[i], cases[i].Level) << cases[i].Movetext;
    ASSERT_EQ(RunTarnwick({"agreeing.pgn", "w.res", "-1"}, directory).ExitStatus, 0);
    for (const std::string& analysis : LinesStarting(ReadWholeFile(directory + "/w.res"), "Analyze result:"))
        EXPECT_EQ(analysis.find("forfeit"), std::string::npos) << analysis;
}

// A false forfeit is a false claim of the side awarded the game; a forfeit
// that stands, an illegal move of the side that forfeited.
TEST(RunnerComments, TheSummaryCountsForfeits) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/forfeits.pgn",
                   "[White \"Able\"]\n[Black \"Baker\"]\n[Result \"1-0\"]\n\n"
                   "1. e4 e5 2. Nf3 {+0.3/9, Black makes an illegal move: b8c6} 1-0\n\n"
                   "[White \"Baker\"]\n[Black \"Able\"]\n[Result \"1-0\"]\n\n"
                   "1. e4 e5 2. Nf3 {+0.3/9, Black makes an illegal move: e8e6} 1-0\n\n");
    const ProgramRun run = RunTarnwick({"--comments=any", "--summary=csv", "forfeits.pgn", "out.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    // Able: one game won by a false forfeit (a false claim, a false
    // forfeit, the game left without a result by the analysis, which is no
    // unfinished game), one lost by a forfeit that stands (an illegal move).
    EXPECT_NE(run.StandardOutput.find("\r\nplayer,Baker,2,1.0,1.0,0,0,0,0,0,0,1,0,0,100.0,0,0,0,1,0\r\n"),
              std::string::npos)
        << run.StandardOutput;
    EXPECT_NE(run.StandardOutput.find("\r\nplayer,Able,2,1.0,0.0,0,0,1,1,0,0,0,0,1,0.0,0,0,1,1,0\r\n"),
              std::string::npos)
        << run.StandardOutput;
    const std::string none(17, ',');
    EXPECT_NE(run.StandardOutput.find("\r\nfinding,illegal_move,1" + none + "\r\n"), std::string::npos);
    EXPECT_NE(run.StandardOutput.find("\r\nfinding,unfinished,0" + none + "\r\nfinding,false_mate_claim,0" + none +
                                      "\r\nfinding,false_draw_claim,0" + none + "\r\nfinding,false_forfeit,1" + none +
                                      "\r\nfinding,all_games,2" + none + "\r\nfinding,claims_disagree,1" + none +
                                      "\r\n"),
              std::string::npos);
}

// Under the default rule, runners' files get one line saying how many
// games a comment cut short; Winboard's own files never do.
TEST(RunnerComments, AHintWhenTheWinboardRuleCutsReplaysShort) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/cutechess.pgn", ReadWholeFile(FixturePath("runners/cutechess.pgn")));
    WriteWholeFile(directory + "/one.pgn", "[White \"A\"]\n\n1. e4 {book} e5 2. Nf3 1-0\n");
    const ProgramRun cut = RunTarnwick({"cutechess.pgn", "out.res"}, directory);
    EXPECT_EQ(cut.ExitStatus, 0);
    EXPECT_EQ(cut.StandardOutput, BANNER);
    EXPECT_EQ(cut.StandardError,
              "tarnwick: 4 games have comments on their moves that the Winboard rules take for a result comment; "
              "--comments=any replays them whole\n");
    EXPECT_EQ(RunTarnwick({"one.pgn", "one.res"}, directory).StandardError,
              "tarnwick: 1 game has comments on its moves that the Winboard rules take for a result comment; "
              "--comments=any replays it whole\n");
    for (const char* fixture : {"report_rules.pgn", "verdicts.pgn", "summary/seven_games.pgn"})
        EXPECT_EQ(RunTarnwick({FixturePath(fixture), "w.res"}, directory).StandardError, "") << fixture;
    EXPECT_EQ(RunTarnwick({"--comments=any", "cutechess.pgn", "any.res"}, directory).StandardError, "");
}

// Under the Winboard rule the same file reads as Winboard reads it: the
// variation's "(" an illegal move, the interrupted section two games, the
// next game's tags taken in by the comment never closed, which standard
// error names.
TEST(RunnerComments, TheWinboardRuleReadsAStudyAsItAlwaysDid) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/studies.pgn", ReadWholeFile(FixturePath("runners/studies.pgn")));
    const ProgramRun run = RunTarnwick({"studies.pgn", "out.res", "-1"}, directory);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StandardError,
              "tarnwick: 1 game has comments on its moves that the Winboard rules take for a result comment; "
              "--comments=any replays it whole\n"
              "tarnwick: game 4 has a comment not closed before the next game, whose tags it took in\n");
    const std::string report = ReadWholeFile(directory + "/out.res");
    EXPECT_EQ(LinesStarting(report, "Analyze result:"),
              (std::vector<std::string>{"1-0 {illegal move 2... (2. }", "* {unknown reason}", "0-1 {black mates}",
                                        "* {no draw found}"}));
    EXPECT_EQ(report.find("! comment not closed"), std::string::npos);
    EXPECT_TRUE(report.ends_with("\r\n4 warnings/errors found\r\n"));
}

// What databases and hand-typed files hold besides: castling written with
// zeros, glyphs written apart from their moves, "e.p." after an en-passant
// capture: under the runners' rule the moves are played as written; a
// null move in the main line stays a move the replay cannot play.
TEST(RunnerComments, CastlingWithZerosAndGlyphsApart) {
    struct Case {
        std::string Movetext;
        std::string FinalPosition;
        std::string Analysis;
    };
    const Case cases[] = {
        {"1.e4! e5?! 2.Nf3!! Nc6!? 3.Bb5 $1 a6 $2 4.Ba4 Nf6 5.0-0 Be7 6.Re1 b5 7.Bb3 d6 8.c3 0-0 *",
         "r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N2/PP1P1PPP/RNBQR1K1 w - - 0 9", "* {unknown reason}"},
        {"1. d4 d5 2. Nc3 Nc6 3. Bf4 Bf5 4. Qd2 Qd7 5. 0-0-0 0-0-0 *",
         "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR w - - 0 6", "* {unknown reason}"},
        {"1. e4 d5 2. e5 f5 3. exf6 e.p. Nxf6 *", "rnbqkb1r/ppp1p1pp/5n2/3p4/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 4",
         "* {unknown reason}"},
        {"1. e4 ! e5 ?! 2. Nf3 += Nc6 +- 3. Bb5 = *",
         "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 4", "* {unknown reason}"},
        {"1. e4 -- 2. d4 *", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "1-0 {illegal move 1... -- }"},
    };
    const std::string directory = MakeScratchDirectory();
    for (const Case& test : cases) {
        WriteWholeFile(directory + "/in.pgn", "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n" + test.Movetext + "\n");
        ASSERT_EQ(RunTarnwick({"--comments=any", "in.pgn", "out.res", "-1"}, directory).ExitStatus, 0);
        const std::string report = ReadWholeFile(directory + "/out.res");
        EXPECT_EQ(LinesStarting(report, "Final position: "), std::vector<std::string>{test.FinalPosition})
            << test.Movetext;
        EXPECT_EQ(LinesStarting(report, "Analyze result:"), std::vector<std::string>{test.Analysis}) << test.Movetext;
    }
}
