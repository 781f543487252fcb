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
