// Chess960 and double Chess960 games under --setup, as a user runs them.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/banner.h"
#include "support/run_program.h"

namespace {


// The report of the fixture run in a folder of its own, with the options;
// standard error holds `error` (without --setup, the hint that it would
// replay the games from their FEN tags).
std::string ReportOf(const std::string& fixture, std::vector<std::string> options, const std::string& error = "") {
    const std::string directory = MakeScratchDirectory();
    const std::string name = fixture.substr(fixture.rfind('/') + 1);
    WriteWholeFile(directory + "/" + name, ReadWholeFile(FixturePath(fixture)));
    options.push_back(name);
    options.push_back("out.res");
    options.push_back("-1");
    const ProgramRun run = RunTarnwick(options, directory);
    EXPECT_EQ(run.ExitStatus, 0) << fixture;
    EXPECT_EQ(run.StandardError, error) << fixture;
    return ReadWholeFile(directory + "/out.res");
}

}  // namespace

// Castling on both sides, the king taking its rook's square and staying on
// its own, from X-FEN and Shredder-FEN tags, with and without a Variant
// tag: the reports worked out by hand.
TEST(Chess960EndToEnd, GamesWithCastlingOnBothSides) {
    const std::string expected = ReadWholeFile(FixturePath("chess960/chess960.res"));
    for (const char* threads : {"--threads=1", "--threads=4"})
        EXPECT_EQ(ReportOf("chess960/chess960.pgn", {"--setup", threads}), expected) << threads;
    // Without --setup they start from the standard position, as before.
    const std::string unset =
        ReportOf("chess960/chess960.pgn", {},
                 "tarnwick: 3 games have a FEN tag and were replayed from the standard start; --setup replays them "
                 "from the FEN\n");
    EXPECT_NE(unset.find("Analyze result:0-1 {illegal move 1. O-O }"), std::string::npos) << unset;
    EXPECT_NE(unset.find("Analyze result:0-1 {illegal move 2. Bc2 }"), std::string::npos) << unset;
}

// A runner's forfeit for a Chess960 castling written as the king's move
// onto its rook: legal, the forfeit is false; out of check it is not.
TEST(Chess960EndToEnd, ForfeitsForCastlingAreCheckedByTheChess960Rules) {
    EXPECT_EQ(ReportOf("chess960/runner_chess960.pgn", {"--setup", "--comments=any"}),
              ReadWholeFile(FixturePath("chess960/runner_chess960.res")));
}

// The JSON record writes both positions in X-FEN.
TEST(Chess960EndToEnd, TheRecordWritesXFen) {
    const std::string directory = MakeScratchDirectory();
    const ProgramRun run =
        RunTarnwick({"--setup", "--json", "-", FixturePath("chess960/chess960.pgn"), "out.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    std::vector<nlohmann::json> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = run.StandardOutput.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(nlohmann::json::parse(run.StandardOutput.substr(at, end - at)));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["start_fen"], "nrkbbnqr/pppppppp/8/8/8/8/PPPPPPPP/NRKBBNQR w KQkq - 0 1");
    EXPECT_EQ(lines[1]["final_fen"], "1rk1bnqr/ppbppppp/1np5/8/8/2P5/PPBPPPPP/N1KRBNQR w kq - 1 4");
    EXPECT_EQ(lines[2]["start_fen"], "nrkbbnqr/pppppppp/8/8/8/8/PPPPPPPP/QNBBRKRN w KQkq - 0 1");
}

// Which mate a note names first follows the slots: the a1 rook, on a start
// square of its kind, comes before the d2 rook.
TEST(Chess960EndToEnd, TheFirstMateANoteNamesFollowsTheSlots) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/mates.pgn",
                   "[White \"A\"]\n[Black \"B\"]\n[Result \"1/2-1/2\"]\n[SetUp \"1\"]\n"
                   "[FEN \"6k1/5ppp/8/8/8/8/3R4/R3K3 w - - 99 60\"]\n\n1/2-1/2\n");
    ASSERT_EQ(RunTarnwick({"--setup", "mates.pgn", "out.res", "-1"}, directory).ExitStatus, 0);
    EXPECT_NE(ReadWholeFile(directory + "/out.res")
                  .find("Analyze result:1/2-1/2 {fifty moves rule after any move,but white could mate with a1a8}"),
              std::string::npos)
        << ReadWholeFile(directory + "/out.res");
}
