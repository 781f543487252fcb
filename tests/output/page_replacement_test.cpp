// The page is written whole or not at all: into a temporary file beside
// it, which takes the old page's place when the run ends, also when a
// stopping signal ends it (the page then says so); a run that fails or is
// killed leaves the old page as it was, and no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace {

const std::string OLD_PAGE = "<!DOCTYPE html>\n<p>the page of yesterday's run</p>\n";

std::set<std::string> NamesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
}

std::string SomeGames(std::size_t bytes) {
    const std::string game = "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n\n";
    std::string games;
    while (games.size() < bytes) games += game;
    return games;
}

struct StoppedRun {
    int Status;
    std::string Report;
    std::string Page;
};

// Runs tarnwick on standard input from a pipe that the test writes
// `first` into and then holds open without more, with the arguments;
// once the report has a game, sends the signal.
StoppedRun RunStoppedOnAPipe(const std::string& directory, const std::vector<std::string>& arguments,
                             const std::string& first, int signal) {
    int input[2];
    EXPECT_EQ(pipe(input), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(signal, SIG_DFL);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        sigaddset(&unblocked, signal);
        sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
        dup2(input[0], 0);
        close(input[0]);
        close(input[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(directory.c_str()) != 0) _exit(126);
        std::vector<char*> argv = {const_cast<char*>(TARNWICK_EXE)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(TARNWICK_EXE, argv.data());
        _exit(127);
    }
    close(input[0]);
    // The pipe's buffer takes what the run has not read yet.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < first.size()) {
            const ssize_t count = write(input[1], first.data() + done, first.size() - done);
            if (count <= 0) break;
            done += static_cast<std::size_t>(count);
        }
    });
    const std::string report = directory + "/r.res";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    struct stat file {};
    while (std::chrono::steady_clock::now() < deadline && (stat(report.c_str(), &file) != 0 || file.st_size < 4000))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    writer.join();
    // Held open, the pipe gives no more and no end: the run waits for input.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    close(input[1]);
    return {status, ReadWholeFile(report), ReadWholeFile(directory + "/k.html")};
}

}  // namespace

TEST(PageReplacement, AStoppedRunGivesAWholePageThatSaysSo) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const char* threads : {"--threads=1", "--threads=4"}) {
            const std::string directory = MakeScratchDirectory();
            WriteWholeFile(directory + "/k.html", OLD_PAGE);
            // More than a megabyte, so that the threads take over.
            const StoppedRun run =
                RunStoppedOnAPipe(directory, {"-", "r.res", "-1", "--html", "k.html", threads}, SomeGames(3 << 20), signal);
            SCOPED_TRACE(std::to_string(signal) + " " + threads);
            EXPECT_TRUE(WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == signal);
            EXPECT_TRUE(run.Page.starts_with("<!DOCTYPE html>\n<html"));
            EXPECT_TRUE(run.Page.ends_with("</html>\n"));
            EXPECT_NE(run.Page.find("The run was stopped by a signal after "), std::string::npos);
            // The report of the same games: a whole block last, no closing line.
            EXPECT_TRUE(run.Report.ends_with("=============================================================================\r\n"));
            EXPECT_EQ(NamesIn(directory), (std::set<std::string>{"k.html", "r.res"}));
        }
    }
}

TEST(PageReplacement, AKilledOrFailedRunLeavesTheOldPage) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/k.html", OLD_PAGE);
    const StoppedRun killed =
        RunStoppedOnAPipe(directory, {"-", "r.res", "--html", "k.html", "--threads=1"}, SomeGames(1 << 20), SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(killed.Status) && WTERMSIG(killed.Status) == SIGKILL);
    EXPECT_EQ(killed.Page, OLD_PAGE);
    // The temporary file a killed run leaves is hidden beside the page.
    for (const std::string& name : NamesIn(directory)) EXPECT_TRUE(name == "k.html" || name == "r.res" || name.starts_with(".k.html."));

    const std::string failing = MakeScratchDirectory();
    WriteWholeFile(failing + "/k.html", OLD_PAGE);
    WriteWholeFile(failing + "/in.pgn", SomeGames(10000));
    if (FileExists("/dev/full")) {
        const ProgramRun full = RunTarnwick({"in.pgn", "/dev/full", "-1", "--html", "k.html"}, failing);
        EXPECT_EQ(full.ExitStatus, 1);
        EXPECT_EQ(ReadWholeFile(failing + "/k.html"), OLD_PAGE);
        EXPECT_EQ(NamesIn(failing), (std::set<std::string>{"in.pgn", "k.html"}));
    }
    // A run that goes well replaces it, keeping its mode.
    chmod((failing + "/k.html").c_str(), 0640);
    const ProgramRun good = RunTarnwick({"in.pgn", "r.res", "--html", "k.html"}, failing);
    EXPECT_EQ(good.ExitStatus, 0);
    EXPECT_TRUE(ReadWholeFile(failing + "/k.html").ends_with("</html>\n"));
    struct stat page {};
    ASSERT_EQ(stat((failing + "/k.html").c_str(), &page), 0);
    EXPECT_EQ(page.st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(failing), (std::set<std::string>{"in.pgn", "k.html", "r.res"}));
}
