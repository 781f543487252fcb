#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sched.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/run_program.h"

namespace {

const std::string RULE = "=============================================================================";
const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

std::string Header(const std::string& input, const std::string& level = "0") {
    return "File: " + input + "\nLevel of warnings: " + level + "\n" + RULE + "\n";
}

std::string Closing(int reported) {
    return reported == 0 ? "No warnings/errors found\n" : std::to_string(reported) + " warnings/errors found\n";
}

// Runs tarnwick on the bytes (as in.pgn) and returns the report.
std::string CheckBytes(const std::string& bytes, const std::string& level = "0", const std::string& error = "") {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn", bytes);
    const ProgramRun run = RunTarnwick({"in.pgn", "out.res", level}, directory);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StandardError, error);
    return ReadWholeFile(directory + "/out.res");
}

std::string KnightShuffle(int plies) {
    const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    std::string text;
    for (int ply = 1; ply <= plies; ++ply) {
        if (ply % 2 == 1) text += std::to_string((ply + 1) / 2) + ". ";
        text += std::string(cycle[(ply - 1) % 4]) + (ply % 12 == 0 ? "\n" : " ");
    }
    return text;
}

}  // namespace

TEST(HostileInput, InputsWithoutGames) {
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::string cases[] = {
        everyByte,                     // "[" stands inside a line, never first
        std::string(1000, '\r'),       // only CR
        "[",                           // a tag line and then the end of input
        std::string(1000, '['),
        std::string(1000, '{'),
        "{unclosed comment\n[White \"x\"]\n",  // the section ends with the input
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(CheckBytes(bytes, "0", "tarnwick: no games found in 'in.pgn'\n"),
                  WithCrLf(Header("in.pgn") + Closing(0)))
            << bytes.substr(0, 40);
}

// A NUL byte among the first bytes: binary data, which no PGN file holds
// (a program, an image, a tar or 7z archive, UTF-16 text): refused before
// any output is made.
TEST(HostileInput, BinaryDataIsRefused) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::string cases[] = {
        everyByte,
        "[White \"A\"]\n[Result \"*\"]\n\n1. e4 " + std::string(1, '\0') + " *\n",
        std::string("\xFF\xFE[\0E\0v\0e\0n\0t\0", 14),  // UTF-16
    };
    for (const std::string& bytes : cases) {
        const std::string directory = MakeScratchDirectory();
        WriteWholeFile(directory + "/in.pgn", bytes);
        const ProgramRun run = RunTarnwick({"in.pgn", "out.res"}, directory);
        EXPECT_EQ(run.ExitStatus, 1);
        EXPECT_EQ(run.StandardError,
                  "tarnwick: cannot read input file 'in.pgn': it holds binary data (NUL bytes), not PGN text or an "
                  "archive this build reads\n");
        EXPECT_FALSE(FileExists(directory + "/out.res"));
    }
}

TEST(HostileInput, EveryByteInsideAGame) {
    // The bytes 1..255 as a game's movetext: the first token is the bytes
    // from 1 to the tab, refused as White's first move.
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::string report = CheckBytes("[White \"A\"]\n[Result \"*\"]\n\n" + everyByte);
    std::string token;
    for (char c = 1; c <= 9; ++c) token += c;
    EXPECT_EQ(report, WithCrLf(Header("in.pgn") + "Game 1: A-\n\n1. " + token + " \n\nResult  :* \n" +
                               "Warning level :4\nFinal position: " + START_FEN + " w KQkq - 0 1\n" +
                               "Analyze result:0-1 {illegal move 1. " + token + " }\n" + RULE + "\n" + Closing(1)));
}

TEST(HostileInput, UnclosedCommentToTheEnd) {
    const std::string report =
        CheckBytes("[White \"A\"]\n[Result \"*\"]\n\n1. e4 {never closed 1-0\nstill " + std::string(300, 'c'));
    const std::string comment = ("{never closed 1-0still " + std::string(300, 'c')).substr(0, 255);
    EXPECT_EQ(report, WithCrLf(Header("in.pgn") + "Game 1: A-\n\n1. e4 \n\nResult  :* " + comment + "\n" +
                               "Warning level :0\nFinal position: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b " +
                               "KQkq - 0 1\nAnalyze result:* {unknown reason}\n" + RULE + "\n" + Closing(1)));
}

TEST(HostileInput, HugeLinesTokensAndTags) {
    const std::string game = "1. e4 *\n";
    const std::string block = "1. e4 * \n\nResult  :* \nWarning level :0\nFinal position: "
                              "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2\n"
                              "Analyze result:* {unknown reason}\n" + RULE + "\n";
    // A 10 MB tag line is cut to 255 characters and otherwise ignored.
    EXPECT_EQ(CheckBytes("[Event \"" + std::string(10 << 20, 'x') + "\"]\n[White \"A\"]\n[Result \"*\"]\n\n" + game),
              WithCrLf(Header("in.pgn") + "Game 1: A-\n\n" + block + Closing(1)));
    // A 100 KB value loses its closing quote with the cut: the name is empty.
    EXPECT_EQ(CheckBytes("[White \"" + std::string(100 << 10, 'w') + "\"]\n[Black \"B\"]\n[Result \"*\"]\n\n" + game),
              WithCrLf(Header("in.pgn") + "Game 1: -B\n\n" + block + Closing(1)));
    // 10,000 tags in one section.
    std::string tags;
    for (int i = 0; i < 10000; ++i) tags += "[Tag" + std::to_string(i) + " \"value\"]\n";
    EXPECT_EQ(CheckBytes(tags + "[White \"A\"]\n[Result \"*\"]\n\n" + game),
              WithCrLf(Header("in.pgn") + "Game 1: A-\n\n" + block + Closing(1)));
    // A 1 MB move token: its first 255 characters are read, ten recorded.
    const std::string report =
        CheckBytes("[White \"A\"]\n[Result \"*\"]\n\n1. e4" + std::string(1 << 20, '!') + " e5 *\n");
    EXPECT_NE(report.find("\r\n1. e4!!!!!!!! e5 2. * \r\n"), std::string::npos);
    EXPECT_NE(report.find("Final position: rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2\r\n"),
              std::string::npos);
}

TEST(HostileInput, AHundredThousandEmptyGames) {
    std::string input;
    for (int i = 0; i < 100000; ++i) input += "[Event \"\"]\n\n";
    std::string expected = Header("in.pgn");
    for (int i = 1; i <= 100000; ++i)
        expected += "Game " + std::to_string(i) + ": -\n\n\nResult  :* \nWarning level :4\nFinal position: " + START_FEN +
                    " w KQkq - 0 1\nAnalyze result:* {unknown reason}\nInconsistent header result :1/2-1/2\n" + RULE +
                    "\n";
    expected += Closing(100000);
    EXPECT_EQ(CheckBytes(input), WithCrLf(expected));
}

TEST(HostileInput, LongAndEndlessGames) {
    // 5,000 legal plies.
    std::string report = CheckBytes("[White \"A\"]\n[Result \"*\"]\n\n" + KnightShuffle(5000) + "*\n");
    EXPECT_TRUE(report.ends_with(WithCrLf("Final position: " + START_FEN + " w KQkq - 5000 2501\n" +
                                          "Analyze result:* {unknown reason}\n" +
                                          "!There was possible fifty moves rule draw claim first time after 50... Ng8\n" +
                                          "!There was possible three repetition rule draw claim last time after "
                                          "2500... Ng8\n" + RULE + "\n" + Closing(1))));
    // Moves after mate and after stalemate: the board decides.
    report = CheckBytes(
        "[White \"A\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 3. Kf2 Nc6 4. Ke3 0-1\n\n"
        "[Result \"1/2-1/2\"]\n\n1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3\n"
        "8. Qxb8 Qh7 9. Qxc8 Kg6 10. Qe6 Kh5 11. Qf5 1/2-1/2\n",
        "-1");
    EXPECT_NE(report.find("Result  :0-1 \r\nWarning level :0\r\n"), std::string::npos);
    EXPECT_NE(report.find("Analyze result:0-1 {black mates}\r\n"), std::string::npos);
    EXPECT_NE(report.find("10. Qe6 Kh5 \r\n\r\nResult  :1/2-1/2 \r\nWarning level :0\r\n"), std::string::npos);
    EXPECT_NE(report.find("Analyze result:1/2-1/2 {stalemate}\r\n"), std::string::npos);
}

TEST(HostileInput, TruncationAtEveryByte) {
    const std::string games = ReadWholeFile(FixturePath("worked_example/games.pgn")) + "\n" +
                              "[White \"C\"]\n[Black \"D\"]\n[Result \"1/2-1/2\"]\n\n1. e4 {+0.1/2} e5 2. Nf3 Nc6 "
                              "{Draw agreed} 1/2-1/2\n";
    const std::string directory = MakeScratchDirectory();
    for (std::size_t length = 0; length <= games.size(); ++length) {
        WriteWholeFile(directory + "/in.pgn", games.substr(0, length));
        const ProgramRun run = RunTarnwick({"in.pgn", "out.res", "-1"}, directory);
        ASSERT_EQ(run.ExitStatus, 0) << length;
        const std::string report = ReadWholeFile(directory + "/out.res");
        ASSERT_EQ(report.rfind(WithCrLf(Header("in.pgn", "-1")), 0), 0u) << length;
        // Every game found is reported at level -1, and each block is whole.
        std::size_t blocks = 0, at = 0;
        while ((at = report.find("\r\nGame ", at)) != std::string::npos) ++blocks, ++at;
        const std::string closing = WithCrLf(RULE + "\n" + Closing(static_cast<int>(blocks)));
        EXPECT_TRUE(report.ends_with(closing)) << length << "\n" << report;
    }
}

// Runs tarnwick on in.pgn in `directory`, on one core, until its report
// holds some games, then sends it `signal`; the report it left, and how it
// ended.
std::string StoppedReport(const std::string& directory, int signal, int& status) {
    const pid_t child = fork();
    if (child == 0) {
        // On one core the run takes the one-thread path, which reports as it
        // reads, so the signal lands while the report grows.
        cpu_set_t cores;
        if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
            int first = 0;
            while (first < CPU_SETSIZE && !CPU_ISSET(first, &cores)) ++first;
            CPU_ZERO(&cores);
            CPU_SET(first, &cores);
            sched_setaffinity(0, sizeof cores, &cores);
        }
        // Whatever the test runner ignores or blocks, the run starts with
        // the signal at its default.
        std::signal(signal, SIG_DFL);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        sigaddset(&unblocked, signal);
        sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (chdir(directory.c_str()) != 0) _exit(126);
        execl(TARNWICK_EXE, TARNWICK_EXE, "in.pgn", "cut.res", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until some games are in the report, then send the signal. (The
    // size is looked at without reading the file, so that a fast run is
    // not missed.)
    const std::string cutPath = directory + "/cut.res";
    const auto reportSize = [&] {
        struct stat file;
        return stat(cutPath.c_str(), &file) == 0 ? file.st_size : off_t{0};
    };
    for (int i = 0; i < 20000 && reportSize() < 100000; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the run ended before the signal";
    kill(child, signal);
    waitpid(child, &status, 0);
    return ReadWholeFile(cutPath);
}

std::string ManyReportedGames(const std::string& directory) {
    std::string input;
    for (int i = 0; i < 600000; ++i) input += "[White \"A\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n\n";
    WriteWholeFile(directory + "/in.pgn", input);
    EXPECT_EQ(RunTarnwick({"in.pgn", "full.res"}, directory).ExitStatus, 0);
    return ReadWholeFile(directory + "/full.res");
}

// Stopped by an interrupt, termination or hang-up, the run ends after the
// write in progress, so the report ends with a whole game's block.
TEST(HostileInput, AStoppedRunLeavesAPrefixEndingAtABlock) {
    const std::string directory = MakeScratchDirectory();
    const std::string full = ManyReportedGames(directory);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int status = 0;
        const std::string cut = StoppedReport(directory, signal, status);
        ASSERT_FALSE(cut.empty()) << signal;
        EXPECT_EQ(full.compare(0, cut.size(), cut), 0) << signal;
        EXPECT_TRUE(cut.ends_with(RULE + "\r\n")) << signal;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_LT(cut.size(), full.size()) << signal;
    }
}

// Killed outright, the system may stop a write part way: what is there is
// still the start of the report.
TEST(HostileInput, AKilledRunLeavesAPrefixOfTheReport) {
    const std::string directory = MakeScratchDirectory();
    const std::string full = ManyReportedGames(directory);
    int status = 0;
    const std::string cut = StoppedReport(directory, SIGKILL, status);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(full.compare(0, cut.size(), cut), 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_LT(cut.size(), full.size());
}
