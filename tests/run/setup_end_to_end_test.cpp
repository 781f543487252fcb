#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

// The report named `report` of a run with the arguments.
std::string ReportOf(const std::string& report, const std::vector<std::string>& arguments,
                     const std::string& directory) {
    const ProgramRun run = RunTarnwick(arguments, directory);
    EXPECT_EQ(run.ExitStatus, 0) << run.StandardError;
    return ReadWholeFile(directory + "/" + report);
}

}  // namespace

TEST(SetUp, GamesFromTheirFenTags) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/set_up_games.pgn", ReadWholeFile(FixturePath("setup/set_up_games.pgn")));
    const std::string expected = ReadWholeFile(FixturePath("setup/set_up_games.res"));
    EXPECT_EQ(ReportOf("one.res", {"set_up_games.pgn", "one.res", "-1", "--setup", "--threads=1"}, directory), expected);
    EXPECT_EQ(ReportOf("all.res", {"--setup", "set_up_games.pgn", "all.res", "-1"}, directory), expected);
}

TEST(SetUp, WithoutTheOptionSetUpGamesStartFromTheStandardPosition) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/set_up_games.pgn", ReadWholeFile(FixturePath("setup/set_up_games.pgn")));
    const std::string report = ReportOf("plain.res", {"set_up_games.pgn", "plain.res", "-1"}, directory);
    EXPECT_NE(report.find("Analyze result:0-1 {illegal move 1. a6 }"), std::string::npos);
    EXPECT_EQ(report.find("invalid FEN tag"), std::string::npos);
    EXPECT_EQ(report.find("variant not checked"), std::string::npos);
}

TEST(SetUp, FilesWithoutFenTagsGiveTheSameReport) {
    const std::string directory = MakeScratchDirectory();
    for (const char* name : {"report_rules", "verdicts"}) {
        const std::string input = FixturePath(std::string(name) + ".pgn");
        const std::string plain = ReportOf(std::string(name) + ".res", {input, std::string(name) + ".res", "-1"}, directory);
        EXPECT_EQ(ReportOf(std::string(name) + ".setup.res", {input, std::string(name) + ".setup.res", "-1", "--setup"}, directory), plain) << name;
    }
    const ProgramRun run = RunTarnwick({"--setup", "report_rules.pgn", directory + "/rules.res"}, TARNWICK_FIXTURES);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(ReadWholeFile(directory + "/rules.res"), ReadWholeFile(FixturePath("report_rules.res")));
}

// A Chess960 start in X-FEN with KQkq and no Variant tag, as TCEC's files
// of 2026 write it, replays by the Chess960 rules (castling on both sides,
// the kings staying on g1 and g8); a refused FEN tag shows its own first
// four fields as the final position, as written.
TEST(SetUp, AnUntaggedXFenStartAndARefusedTag) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/xfen_start.pgn", ReadWholeFile(FixturePath("setup/xfen_start.pgn")));
    const std::string expected = ReadWholeFile(FixturePath("setup/xfen_start.res"));
    for (const char* threads : {"--threads=1", "--threads=2"})
        EXPECT_EQ(ReportOf("x.res", {"--setup", threads, "xfen_start.pgn", "x.res", "-1"}, directory), expected);
    // Without --setup both start from the standard position, and standard
    // error says how many games have a FEN tag.
    const ProgramRun plain = RunTarnwick({"xfen_start.pgn", "p.res", "-1"}, directory);
    EXPECT_EQ(plain.ExitStatus, 0);
    EXPECT_EQ(plain.StandardError,
              "tarnwick: 2 games have a FEN tag and were replayed from the standard start; --setup replays them from "
              "the FEN\n");
    EXPECT_NE(ReadWholeFile(directory + "/p.res").find("Analyze result:0-1 {illegal move 2. Ng2 }"), std::string::npos);
}

// Move numbers count on from the set-up position's: Black's first move
// carries its number with "...", and White's numbers go on across a new
// digit (999 to 1000) and wrap with the line as any part does.
TEST(SetUp, MoveNumbersCountOnFromTheFenTagsAcrossANewDigit) {
    const std::string directory = MakeScratchDirectory();
    std::string moves = "998... Nf6";
    const char* cycle[] = {"Nf3", "Ng8", "Ng1", "Nf6"};
    for (int ply = 0; ply < 9; ++ply) {
        if (ply % 2 == 0) moves += " " + std::to_string(999 + ply / 2) + ".";
        moves += std::string(" ") + cycle[ply % 4];
    }
    WriteWholeFile(directory + "/late.pgn",
                   "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n[SetUp \"1\"]\n"
                   "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 998\"]\n\n" + moves + " *\n");
    const std::string report = ReportOf("late.res", {"--setup", "--threads=1", "late.pgn", "late.res", "-1"}, directory);
    // "1003." takes the line to 71 characters, past 70, so it ends there.
    EXPECT_NE(report.find("\r\n998... Nf6 999. Nf3 Ng8 1000. Ng1 Nf6 1001. Nf3 Ng8 1002. Ng1 Nf6 1003.\r\n"
                          "Nf3 * \r\n"),
              std::string::npos)
        << report;
}
