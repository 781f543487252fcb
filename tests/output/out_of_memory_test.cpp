#include <gtest/gtest.h>

#include <string>

#include "common/sanitizers.h"
#include "support/run_program.h"

namespace {

// A sanitizer maps terabytes of shadow memory: no limit on the address
// space leaves it room to start.
constexpr bool SANITIZED = ADDRESS_SANITIZER || THREAD_SANITIZER || MEMORY_SANITIZER;

// tarnwick run by the shell with its address space limited to 64 MB.
ProgramRun RunIn64Megabytes(const std::string& arguments, const std::string& directory) {
    return RunCommand({"sh", "-c", "ulimit -v 65536 && exec '" + std::string(TARNWICK_EXE) + "' " + arguments}, directory);
}

}  // namespace

// A game of two million plies needs more than 64 MB: the run ends with a
// message and status 1, on one thread and on all cores, instead of an
// abort; its report is cut short without a closing line, and the page's
// temporary file is gone. A short game runs under the same limit.
TEST(OutOfMemory, ARunOutOfMemoryEndsWithAMessage) {
    if (SANITIZED) GTEST_SKIP() << "a sanitizer needs the address space";
    const std::string directory = MakeScratchDirectory();
    std::string game = "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n";
    for (int move = 1; move <= 1000000; move += 2)
        game += std::to_string(move) + ". Nf3 Nf6 " + std::to_string(move + 1) + ". Ng1 Ng8 ";
    game += "*\n";
    WriteWholeFile(directory + "/long.pgn", game);
    WriteWholeFile(directory + "/short.pgn", "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n1. e4 e5 *\n");
    const ProgramRun fits = RunIn64Megabytes("--threads=1 short.pgn short.res -1", directory);
    ASSERT_EQ(fits.ExitStatus, 0) << "the limit leaves no room to run: " << fits.StandardError;
    for (const char* threads : {"--threads=1", "--threads=4"}) {
        const ProgramRun run = RunIn64Megabytes(std::string(threads) + " long.pgn long.res -1 --html=page.html", directory);
        EXPECT_EQ(run.ExitStatus, 1) << threads;
        EXPECT_EQ(run.StandardError, "tarnwick: out of memory: the run was stopped, its outputs cut short\n") << threads;
        EXPECT_EQ(ReadWholeFile(directory + "/long.res").find("warnings/errors found"), std::string::npos) << threads;
        EXPECT_FALSE(FileExists(directory + "/page.html")) << threads;
        const ProgramRun listed = RunCommand({"ls", "-A"}, directory);
        EXPECT_EQ(listed.StandardOutput, "long.pgn\nlong.res\nshort.pgn\nshort.res\n") << threads;
    }
}
