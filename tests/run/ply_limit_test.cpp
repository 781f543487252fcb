/*
 * Runs the program on one fixture with a limit of 6 plies, on one thread and on four, against a
 * stored report, then compares larger limits with a run without one.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

TEST(PlyLimit, AGameOverTheLimitIsReportedAndTheNextOneChecked) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/long_and_short.pgn", ReadWholeFile(FixturePath("ply_limit/long_and_short.pgn")));
    const std::string expected = ReadWholeFile(FixturePath("ply_limit/long_and_short.max6.res"));
    for (const char* threads : {"--threads=1", "--threads=4"}) {
        const ProgramRun run = RunTarnwick({"long_and_short.pgn", "a.res", "-1", "--max-plies", "6", threads}, directory);
        // Both passes write a.res, so a failed run must stop here before an earlier pass's report
        // is compared.
        ASSERT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(ReadWholeFile(directory + "/a.res"), expected) << threads;
    }
    // A limit the games stay within changes nothing.
    for (const char* limit : {"--max-plies=8", "--max-plies=1000000"}) {
        const ProgramRun limited = RunTarnwick({"long_and_short.pgn", "b.res", "-1", limit}, directory);
        const ProgramRun plain = RunTarnwick({"long_and_short.pgn", "c.res", "-1"}, directory);
        ASSERT_EQ(limited.ExitStatus, 0);
        EXPECT_EQ(ReadWholeFile(directory + "/b.res"), ReadWholeFile(directory + "/c.res")) << limit;
    }
    // Reads the last unlimited report: the equality above would also hold if both reports lacked
    // this verdict.
    EXPECT_NE(ReadWholeFile(directory + "/c.res").find("{three repetitions}"), std::string::npos);
}
