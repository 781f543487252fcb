/*
 * Runs the program as a child fed in two bursts through a pipe, and checks whether progress text
 * reaches standard error when that is a terminal and when it is a pipe. RunSlowly does the work
 * for both tests: it forks, feeds, collects output and reaps the child. The tests then look at the
 * collected text and at the report file the child wrote.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/banner.h"
#include "support/run_program.h"

namespace {

// A game is 49 bytes, so the text is 98,000 bytes and its midpoint falls exactly between game 1000
// and game 1001.
std::string ManyGames() {
    std::string games;
    for (int i = 0; i < 2000; ++i) games += "[White \"A\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n";
    return games;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An error ends
// it silently, and the caller is not told.
void WriteAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count <= 0) return;
        done += static_cast<std::size_t>(count);
    }
}

// Feeds half the games, waits past the first second, feeds the rest; the
// run reads them from standard input. Returns what reached the terminal
// (or the pipe) that standard error was connected to.
std::string RunSlowly(bool onTerminal, const std::string& report) {
    int input[2];
    EXPECT_EQ(pipe(input), 0);
    int errorPipe[2] = {-1, -1};
    int terminal = -1;
    pid_t child;
    if (onTerminal) {
        child = forkpty(&terminal, nullptr, nullptr, nullptr);
    } else {
        EXPECT_EQ(pipe(errorPipe), 0);
        child = fork();
    }
    if (child == 0) {
        dup2(input[0], 0);
        // While the child held this write end, its own standard input could never reach end of
        // file.
        close(input[1]);
        if (!onTerminal) {
            dup2(errorPipe[1], 2);
            // Standard output is discarded here, so what the pipe collects is standard error
            // alone; on a terminal both streams arrive mixed.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
        }
        execl(TARNWICK_EXE, TARNWICK_EXE, "-", report.c_str(), static_cast<char*>(nullptr));
        // Reached if execl fails; status 127 then fails the exit check in the parent.
        _exit(127);
    }
    close(input[0]);
    // With the parent's copy closed, read reports the end once the child's side is closed.
    if (!onTerminal) close(errorPipe[1]);
    const int output = onTerminal ? terminal : errorPipe[0];
    const std::string games = ManyGames();
    WriteAll(input[1], games.substr(0, games.size() / 2));
    std::string seen;
    // Collects output until the time is up or read returns end or error. The 50 ms poll keeps a
    // silent child from holding the loop past its deadline.
    const auto drain = [&](int milliseconds) {
        pollfd watch{output, POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < until) {
            if (poll(&watch, 1, 50) > 0) {
                char buffer[4096];
                const ssize_t count = read(output, buffer, sizeof buffer);
                if (count <= 0) return;
                seen.append(buffer, static_cast<std::size_t>(count));
            }
        }
    };
    drain(1600);
    WriteAll(input[1], games.substr(games.size() / 2));
    // Gives the child its end of input, which it needs in order to finish.
    close(input[1]);
    drain(1500);
    int status = 0;
    waitpid(child, &status, 0);
    // Picks up what was still buffered when the child exited.
    drain(100);
    close(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return seen;
}

}  // namespace

TEST(Progress, ShownOnATerminalAndClearedAtTheEnd) {
    const std::string report = MakeScratchDirectory() + "/out.res";
    const std::string seen = RunSlowly(true, report);
    EXPECT_NE(seen.find("\rtarnwick: "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" games, 0 reported, "), std::string::npos) << seen;
    // The banner, the progress lines, and last the clearing of the line.
    EXPECT_EQ(seen.rfind(BANNER.substr(0, BANNER.size() - 2), 0), 0u) << seen;
    EXPECT_TRUE(seen.ends_with("\r\033[K")) << seen;
    EXPECT_TRUE(ReadWholeFile(report).ends_with("\r\nNo warnings/errors found\r\n"));
}

TEST(Progress, NeverShownOnAPipe) {
    const std::string report = MakeScratchDirectory() + "/out.res";
    EXPECT_EQ(RunSlowly(false, report), "");
    EXPECT_TRUE(ReadWholeFile(report).ends_with("\r\nNo warnings/errors found\r\n"));
}
