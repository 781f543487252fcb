/*
 * Runs the program with options to see what reaches the two output streams and the disk. Bad
 * options must end the run before any file is touched, help and version must answer on standard
 * output, and options mixed with file names must leave the report as it would be without them.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/banner.h"
#include "support/run_program.h"

namespace {


// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

}  // namespace

TEST(Options, BadOptionWritesOneLineAndTheUsageAndTouchesNothing) {
    const std::string directory = MakeScratchDirectory();
    // The older report shows that a bad option is found before the report file is opened, even
    // when it comes last on the line.
    WriteWholeFile(directory + "/kept.res", "an older report\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--threads", "0", FixturePath("report_rules.pgn"), "new.res"},
          std::vector<std::string>{FixturePath("report_rules.pgn"), "kept.res", "--bogus"},
          std::vector<std::string>{FixturePath("report_rules.pgn"), "kept.res", "--threads"}}) {
        const ProgramRun run = RunTarnwick(arguments, directory);
        EXPECT_EQ(run.ExitStatus, 2);
        // Not even the banner is printed, unlike a run that fails on its files.
        EXPECT_EQ(run.StandardOutput, "");
        const std::size_t firstLineEnd = run.StandardError.find('\n');
        ASSERT_NE(firstLineEnd, std::string::npos);
        EXPECT_TRUE(StartsWith(run.StandardError, "tarnwick: ")) << run.StandardError;
        // The search starts at the end of the first line, so the usage must follow the message.
        EXPECT_NE(run.StandardError.find("Usage: tarnwick <Input_file> <Output_file>", firstLineEnd),
                  std::string::npos);
    }
    EXPECT_FALSE(FileExists(directory + "/new.res"));
    EXPECT_EQ(ReadWholeFile(directory + "/kept.res"), "an older report\n");
}

TEST(Options, HelpAndVersionGoToStandardOutput) {
    const ProgramRun version = RunTarnwick({"--version"});
    EXPECT_EQ(version.ExitStatus, 0);
    EXPECT_EQ(version.StandardOutput, BANNER);

    const ProgramRun help = RunTarnwick({"in.pgn", "--help", "out.res"});
    EXPECT_EQ(help.ExitStatus, 0);
    EXPECT_TRUE(StartsWith(help.StandardOutput, BANNER));
    EXPECT_EQ(help.StandardError, "");
    EXPECT_FALSE(FileExists("out.res"));
}

TEST(Options, DoubleDashEndsTheOptionsAndOptionsMayStandAnywhere) {
    const std::string directory = MakeScratchDirectory();
    const std::string games = ReadWholeFile(FixturePath("worked_example/games.pgn"));
    WriteWholeFile(directory + "/--odd.pgn", games);
    const std::string expected = ReadWholeFile(FixturePath("worked_example/games.res"));

    // The report names the input as it was given on the command line.
    const std::string header = "File: games.pgn\r\n";
    // Swaps only the first line of the stored report, cutting it by the length of the header it is
    // known to begin with.
    auto withInputName = [&](const std::string& name) { return "File: " + name + "\r\n" + expected.substr(header.size()); };

    ProgramRun run = RunTarnwick({"--", "--odd.pgn", "a.res"}, directory);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StandardOutput, BANNER);
    EXPECT_EQ(ReadWholeFile(directory + "/a.res"), withInputName("--odd.pgn"));

    WriteWholeFile(directory + "/games.pgn", games);
    // The 2 belongs to --threads, so only the last 0 is the level, the same as the default. Giving
    // --threads twice is accepted.
    run = RunTarnwick({"games.pgn", "--threads=1", "b.res", "--threads", "2", "0"}, directory);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(ReadWholeFile(directory + "/b.res"), expected);
}
