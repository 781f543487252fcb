/*
 * Runs the whole program on small inputs and compares its exit status, both output streams and the
 * report file with exact expected bytes. Most tests work in a scratch directory or read fixtures
 * and write the report elsewhere, passing bare input names because the report header repeats the
 * name as given. The first half covers usage, finished reports and the warning level. The rest
 * covers failures, where it matters how far the run got: whether a report exists, and whether it
 * has its closing line.
 */
#include <gtest/gtest.h>

#include <utility>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/banner.h"
#include "support/run_program.h"

namespace {

// Compared byte for byte after the banner, so a change of wording has to be made in the program
// and here together.
const std::string USAGE = WithCrLf(
    "\n"
    "Tarnwick is a program which verificates pgn files created by Winboard\n"
    "for possible wrong result claims.\n"
    "\n"
    "Usage: tarnwick <Input_file> <Output_file> [warninglevel(0 by default)]\n"
    "\n"
    "Example:\n"
    "\n"
    "tarnwick 1.pgn 1.res 2\n"
    "\n"
    "will examine 1.pgn and create file 1.res\n"
    "with all games which are with warning level higher than 2\n");

// Has no line ending of its own, so it can also serve to find where a report's header stops.
const std::string RULE = "=============================================================================";

// The level is the number the program prints after reading the argument, which need not be the
// argument's own text.
std::string EmptyReport(const std::string& input, const std::string& level) {
    return WithCrLf("File: " + input + "\nLevel of warnings: " + level + "\n" + RULE + "\nNo warnings/errors found\n");
}

// The titles of the game blocks of a report, in order.
std::string Titles(const std::string& report) {
    std::string titles;
    std::size_t at = 0;
    while ((at = report.find("\r\nGame ", at)) != std::string::npos) {
        // Steps over the CR LF so that the title starts at "Game". The next search starts there
        // too and cannot find the same title again, as its CR LF is now behind. Games 1 and 3 give
        // "Game 1;Game 3;".
        at += 2;
        titles += report.substr(at, report.find(':', at) - at) + ";";
    }
    return titles;
}

}  // namespace

TEST(EndToEnd, UsageWithTooFewArguments) {
    const std::string directory = MakeScratchDirectory();
    // One argument is still too few, and the run ends with status 0 as it does with none.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{directory + "/in.pgn"}}) {
        const ProgramRun run = RunTarnwick(arguments, directory);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.StandardOutput, BANNER + USAGE);
        EXPECT_EQ(run.StandardError, "");
    }
    EXPECT_FALSE(FileExists(directory + "/in.pgn"));
}

TEST(EndToEnd, WorkedExampleReport) {
    const std::string report = MakeScratchDirectory() + "/games.res";
    // The run starts in the fixture's directory so that the header says games.pgn, as the stored
    // report does, while the absolute report path keeps the output out of the fixtures.
    const ProgramRun run = RunTarnwick({"games.pgn", report}, FixturePath("worked_example"));
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StandardOutput, BANNER);
    EXPECT_EQ(run.StandardError, "");
    EXPECT_EQ(ReadWholeFile(report), ReadWholeFile(FixturePath("worked_example/games.res")));
}

TEST(EndToEnd, ReportRulesWithLfAndCrLfInput) {
    const std::string directory = MakeScratchDirectory();
    const std::string expected = ReadWholeFile(FixturePath("report_rules.res"));
    ProgramRun run = RunTarnwick({"report_rules.pgn", directory + "/lf.res"}, TARNWICK_FIXTURES);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(ReadWholeFile(directory + "/lf.res"), expected);

    // The copy keeps the name report_rules.pgn; another name would change the header, and the two
    // reports could not both equal the same expected text.
    WriteWholeFile(directory + "/report_rules.pgn", WithCrLf(ReadWholeFile(FixturePath("report_rules.pgn"))));
    run = RunTarnwick({"report_rules.pgn", "crlf.res"}, directory);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(ReadWholeFile(directory + "/crlf.res"), expected);
}

TEST(EndToEnd, ThresholdChoosesTheReportedGames) {
    const std::string directory = MakeScratchDirectory();
    struct Case {
        const char* Level;
        const char* Titles;
        const char* Header;
    };
    // Raising the level drops games: Game 2 is gone at 0, Game 4 at 1 and Game 6 at 4. The header
    // shows the level as read, so abc prints 0 and 65535 prints -1.
    const Case cases[] = {
        {"-1", "Game 1;Game 2;Game 3;Game 4;Game 5;Game 6;", "-1"},
        {"0", "Game 1;Game 3;Game 4;Game 5;Game 6;", "0"},
        {"1", "Game 1;Game 3;Game 5;Game 6;", "1"},
        {"4", "Game 1;Game 3;Game 5;", "4"},
        {"abc", "Game 1;Game 3;Game 4;Game 5;Game 6;", "0"},
        {"65535", "Game 1;Game 2;Game 3;Game 4;Game 5;Game 6;", "-1"},
    };
    for (const Case& test : cases) {
        // Each pass writes over the same file, so anything left from a longer earlier report would
        // show up in the titles.
        const std::string report = directory + "/r.res";
        const ProgramRun run = RunTarnwick({"report_rules.pgn", report, test.Level}, TARNWICK_FIXTURES);
        EXPECT_EQ(run.ExitStatus, 0);
        const std::string text = ReadWholeFile(report);
        EXPECT_EQ(Titles(text), test.Titles) << test.Level;
        EXPECT_EQ(text.substr(0, text.find(RULE)),
                  WithCrLf(std::string("File: report_rules.pgn\nLevel of warnings: ") + test.Header + "\n"));
    }
}

TEST(EndToEnd, EmptyAndGamelessInputs) {
    const std::string directory = MakeScratchDirectory();
    // An input with bytes but no game says so; an empty one is just empty.
    const std::string noGames = "tarnwick: no games found in 'in.pgn'\n";
    // Each pair is the input's bytes and the expected standard error. Finding no game is not a
    // failure: the status stays 0 and the report is complete.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"no games here\n at all\n", noGames},
        {"\r\r\r", noGames},
        {ReadWholeFile(FixturePath("report_rules.res")), noGames},  // a report given as the input
    };
    for (const auto& [bytes, error] : cases) {
        WriteWholeFile(directory + "/in.pgn", bytes);
        const ProgramRun run = RunTarnwick({"in.pgn", "out.res"}, directory);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.StandardError, error) << bytes;
        EXPECT_EQ(ReadWholeFile(directory + "/out.res"), EmptyReport("in.pgn", "0"));
    }
}

TEST(EndToEnd, InputThatCannotBeOpened) {
    const std::string directory = MakeScratchDirectory();
    const ProgramRun run = RunTarnwick({"missing.pgn", "out.res"}, directory);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.StandardOutput, BANNER);
    EXPECT_EQ(run.StandardError, "tarnwick: cannot open input file 'missing.pgn': No such file or directory\n");
    // The input is opened before the report is created, so a mistyped input name leaves no report
    // behind.
    EXPECT_FALSE(FileExists(directory + "/out.res"));
}

TEST(EndToEnd, ReportThatCannotBeCreated) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn", "[White \"A\"]\n\n1. e4 *\n");
    mkdir((directory + "/folder").c_str(), 0755);
    struct Case {
        const char* Report;
        const char* Reason;
    };
    // The reasons are the system's own error texts, one for a missing parent directory and one for
    // a path that is itself a directory.
    const Case cases[] = {
        {"no/such/folder/out.res", "No such file or directory"},
        {"folder", "Is a directory"},
    };
    for (const Case& test : cases) {
        const ProgramRun run = RunTarnwick({"in.pgn", test.Report}, directory);
        EXPECT_EQ(run.ExitStatus, 1);
        EXPECT_EQ(run.StandardOutput, BANNER);
        EXPECT_EQ(run.StandardError,
                  std::string("tarnwick: cannot create report file '") + test.Report + "': " + test.Reason + "\n");
    }
}

TEST(EndToEnd, ReportNamingTheInputIsRefused) {
    const std::string directory = MakeScratchDirectory();
    const std::string input = "[White \"A\"]\n\n1. e4 *\n";
    WriteWholeFile(directory + "/in.pgn", input);
    // The link's target is relative to the directory holding the link, so it resolves to the
    // scratch input.
    ASSERT_EQ(symlink("in.pgn", (directory + "/link.res").c_str()), 0);
    // A hard link is an equal second name with nothing to resolve, so comparing paths cannot
    // reveal it; only the identity of the file can.
    ASSERT_EQ(link((directory + "/in.pgn").c_str(), (directory + "/hard.res").c_str()), 0);
    for (const char* report : {"in.pgn", "./in.pgn", "link.res", "hard.res"}) {
        const ProgramRun run = RunTarnwick({"in.pgn", report}, directory);
        EXPECT_EQ(run.ExitStatus, 1) << report;
        EXPECT_EQ(run.StandardError,
                  std::string("tarnwick: cannot create report file '") + report + "': it is the input file\n");
        // Opening the report for writing would empty the input, so the refusal has to come before
        // that.
        EXPECT_EQ(ReadWholeFile(directory + "/in.pgn"), input) << report;
    }
}

TEST(EndToEnd, ReadErrorLeavesTheReportWithoutClosingLine) {
    const std::string directory = MakeScratchDirectory();
    // A directory can be opened for reading, but reading from it fails. The error therefore comes
    // after the report's header is written, and the missing closing line marks the report as
    // unfinished.
    mkdir((directory + "/folder.pgn").c_str(), 0755);
    const ProgramRun run = RunTarnwick({"folder.pgn", "out.res"}, directory);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.StandardError, "tarnwick: cannot read input file 'folder.pgn': Is a directory\n");
    EXPECT_EQ(ReadWholeFile(directory + "/out.res"),
              WithCrLf("File: folder.pgn\nLevel of warnings: 0\n" + RULE + "\n"));
}

TEST(EndToEnd, WriteErrorIsReported) {
    // This Linux device can be opened, but each write to it fails as if the disk were full.
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const ProgramRun run = RunTarnwick({"report_rules.pgn", "/dev/full"}, TARNWICK_FIXTURES);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.StandardError, "tarnwick: cannot write report file '/dev/full': No space left on device\n");
}

TEST(EndToEnd, CountersDoNotWrap) {
    const std::string directory = MakeScratchDirectory();
    std::string input;
    // 40000 is past 32767, the largest signed 16-bit number; a counter of that size would show
    // 40000 - 65536 = -25536.
    for (int game = 0; game < 40000; ++game) input += "[Result \"*\"]\n\n*\n\n";
    WriteWholeFile(directory + "/many.pgn", input);
    const ProgramRun run = RunTarnwick({"many.pgn", "many.res"}, directory);
    EXPECT_EQ(run.ExitStatus, 0);
    const std::string report = ReadWholeFile(directory + "/many.res");
    // The leading CR LF ties the match to the start of a line.
    EXPECT_NE(report.find("\r\nGame 40000: -\r\n"), std::string::npos);
    EXPECT_TRUE(report.ends_with("\r\n40000 warnings/errors found\r\n"));
}
