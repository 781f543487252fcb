#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "run/run.h"
#include "support/memory_run.h"
#include "support/run_program.h"

namespace {

// The settings of the runs the tests compare: the options a test sets,
// and the pipeline's cut.
RunSettings TestSettings;

// The outputs of a run over the bytes: one thread, or the pipeline as
// TestSettings cut it; with the JSON records and the summary where they
// are asked for.
std::string RunOver(const std::string& bytes, bool parallel, std::int16_t threshold) {
    RunSettings settings = TestSettings;
    settings.Threshold = threshold;
    const MemoryRun run = RunInMemory(bytes, settings, parallel);
    std::string text = run.Report;
    if (settings.JsonPath != nullptr) text += "--- records\n" + run.Records;
    if (settings.Summary != SUMMARY_NONE) text += "--- summary\n" + run.Summary;
    if (settings.HtmlPath != nullptr) text += "--- page\n" + run.Page;
    if (settings.PgnPath != nullptr) text += "--- games\n" + run.Pgn;
    return text;
}

void ExpectSameReports(const std::string& bytes, const std::string& what) {
    for (const std::int16_t threshold : {std::int16_t{-1}, std::int16_t{0}}) {
        const std::string serial = RunOver(bytes, false, threshold);
        // Threads, ring, chunk and read bytes (1: the smallest ring; 0: the
        // default), how far a game may run past its chunk before it goes
        // to the run's own thread (NEVER: no game is that large here), and
        // after how many bytes the threads start (at once for a plain
        // file of that size).
        constexpr std::int64_t NEVER = std::int64_t{1} << 40;
        const std::int64_t settings[][6] = {
            {4, 0, 0, 0, NEVER, 1},    {3, 0, 1, 64, NEVER, 1},   {4, 0, 7, 5, NEVER, 1},   {2, 0, 64, 1, NEVER, 1},
            {4, 1, 16, 100, NEVER, 1}, {4, 1, 1, 4096, NEVER, 1}, {1, 1, 13, 97, NEVER, 1}, {3, 0, 5, 1, NEVER, 5000},
            {4, 1, 3, 2, NEVER, 2},    {4, 1, 16, 64, 1, 1},      {3, 1, 5, 50, 300, 700},  {2, 0, 9, 1, 200, 1},
        };
        // Chunks and reads of a few bytes over megabytes would take minutes.
        const std::int64_t scale = bytes.size() > (1 << 20) ? 1024 : 1;
        for (const auto& setting : settings) {
            TestSettings.Pipeline = PipelineSettings{static_cast<int>(setting[0]), setting[1], setting[2] * scale,
                                                     setting[3] * scale,           setting[4], setting[5]};
            const std::string parallel = RunOver(bytes, true, threshold);
            EXPECT_EQ(parallel, serial) << what << " threads " << setting[0] << " ring " << setting[1] << " chunk "
                                        << setting[2] << " reads " << setting[3] << " one thread past " << setting[4]
                                        << " threads from " << setting[5] << " level " << threshold;
        }
        TestSettings.Pipeline = PipelineSettings{};
    }
}

#if defined(__x86_64__) || defined(__aarch64__)
constexpr bool CAN_REFUSE_THREADS = true;

// Refuses every new thread from here on, for this process and what it
// runs: clone3 is not there (the C library falls back to clone), and a
// clone that makes a thread fails as on a system out of them. Processes
// may still be made.
bool RefuseNewThreads() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#else
constexpr bool CAN_REFUSE_THREADS = false;
bool RefuseNewThreads() { return false; }
#endif

// Runs the shell command in the directory under the limit set by `limit`;
// its exit status (126 when the limit could not be set), its standard
// error in `error`.
int RunLimited(const std::string& command, const std::string& directory, bool (*limit)(), std::string& error) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        const int errors = open((directory + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(null, 1);
        dup2(errors, 2);
        if (chdir(directory.c_str()) != 0 || !limit()) _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    error = ReadWholeFile(directory + "/stderr");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(ParallelRun, FixturesGiveTheOneThreadReport) {
    for (const char* name : {"report_rules.pgn", "verdicts.pgn", "worked_example/games.pgn"})
        ExpectSameReports(ReadWholeFile(FixturePath(name)), name);
    ExpectSameReports(ReadWholeFile(FixturePath("report_rules.pgn")) + ReadWholeFile(FixturePath("verdicts.pgn")) +
                          ReadWholeFile(FixturePath("worked_example/games.pgn")),
                      "all fixtures");
}

TEST(ParallelRun, JsonRecordsAndSummaryAreTheOneThreadOnes) {
    TestSettings.JsonPath = "records.jsonl";
    TestSettings.Summary = SUMMARY_CSV;
    ExpectSameReports(ReadWholeFile(FixturePath("summary/seven_games.pgn")) +
                          ReadWholeFile(FixturePath("verdicts.pgn")) + ReadWholeFile(FixturePath("report_rules.pgn")),
                      "records and summary");
    TestSettings = RunSettings{};
}

// Duplicates are found across chunks as on one thread: the same games
// several times over, with every output that shows them.
TEST(ParallelRun, DuplicatesRecordTagsAndThePageAreTheOneThreadOnes) {
    TestSettings.JsonPath = "records.jsonl";
    TestSettings.HtmlPath = "page.html";
    TestSettings.Summary = SUMMARY_CSV;
    TestSettings.NoteDuplicates = true;
    TestSettings.Reading.Comments = COMMENTS_ANY;
    TestSettings.Reading.SetUp = true;
    const std::string records = ReadWholeFile(FixturePath("records/records.pgn"));
    // A game whose block has every line a block may end with: its Result
    // tag not its result, its comment not closed before the next game,
    // and, the second time, a duplicate.
    const std::string everyLine =
        "[White \"Open\"]\n[Black \"Brace\"]\n[Round \"7\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 {an open comment\n\n"
        "[White \"Next\"]\n[Black \"Game\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n\n";
    ExpectSameReports(records + everyLine + ReadWholeFile(FixturePath("html/stepping.pgn")) + records + everyLine +
                          ReadWholeFile(FixturePath("summary/seven_games.pgn")) + records,
                      "duplicates, records and page");
    TestSettings = RunSettings{};
}

// The page's sections and the duplicates' count as on one thread without
// --duplicates too: the workers make the sections of the games that may
// be reported, and the duplicate keys of the games that name both their
// players; the games that take a name from the game before are keyed
// when settled.
TEST(ParallelRun, ThePageAndTheDuplicatesCountedAreTheOneThreadOnes) {
    TestSettings.HtmlPath = "page.html";
    TestSettings.Summary = SUMMARY_CSV;
    const std::string carried =
        "[White \"Carrier\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
        "[Black \"B\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 1-0\n\n"
        "[Black \"C\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n\n"
        // Names the page escapes, its own or carried over.
        "[White \"<b>R&D</b> \\\"Bot\\\" O'Neil \xC3\xA9\xFF\"]\n[Black \"\tTab\"]\n[Result \"1-0\"]\n\n1. e4 *\n\n"
        "[Black \"a<b\"]\n\n1. d4 *\n\n";
    const std::string records = ReadWholeFile(FixturePath("records/records.pgn"));
    ExpectSameReports(carried + records + ReadWholeFile(FixturePath("report_rules.pgn")) + carried + records +
                          ReadWholeFile(FixturePath("html/stepping.pgn")) + carried,
                      "page and duplicates counted");
    TestSettings = RunSettings{};
}

// The games written whole, each with what the readers passed over after
// it, and the ratings, whatever the chunks cut.
TEST(ParallelRun, TheGamesWrittenAndTheRatingsAreTheOneThreadOnes) {
    TestSettings.PgnPath = "games.pgn";
    TestSettings.Ratings = RATINGS_CSV;
    for (const CommentRule rule : {COMMENTS_WINBOARD, COMMENTS_ANY}) {
        TestSettings.Reading.Comments = rule;
        TestSettings.Reading.SetUp = true;
        const std::string records = ReadWholeFile(FixturePath("records/records.pgn"));
        ExpectSameReports("% a line before the first game\n" + records + ReadWholeFile(FixturePath("verdicts.pgn")) +
                              records + ReadWholeFile(FixturePath("runners/cutechess.pgn")) + "trailing text\n",
                          rule == COMMENTS_ANY ? "games written, runners' rule" : "games written, Winboard rule");
    }
    TestSettings = RunSettings{};
}

TEST(ParallelRun, TheLimitOnPliesGivesTheOneThreadReport) {
    TestSettings.Reading.MaxPlies = 3;
    ExpectSameReports(
        ReadWholeFile(FixturePath("ply_limit/long_and_short.pgn")) + ReadWholeFile(FixturePath("verdicts.pgn")),
        "ply limit");
    TestSettings = RunSettings{};
}

TEST(ParallelRun, SetUpGamesGiveTheOneThreadReport) {
    TestSettings.Reading.SetUp = true;
    TestSettings.JsonPath = "records.jsonl";
    const std::string games = ReadWholeFile(FixturePath("setup/set_up_games.pgn"));
    ExpectSameReports(games + ReadWholeFile(FixturePath("verdicts.pgn")) + games, "set-up games");
    TestSettings = RunSettings{};
}

TEST(ParallelRun, RunnersCommentsGiveTheOneThreadReport) {
    TestSettings.Reading.Comments = COMMENTS_ANY;
    TestSettings.JsonPath = "records.jsonl";
    std::string games;
    for (const char* style : {"cutechess", "fastchess", "c_chess_cli", "site_export", "broadcast"})
        games += ReadWholeFile(FixturePath(std::string("runners/") + style + ".pgn"));
    ExpectSameReports(games + ReadWholeFile(FixturePath("verdicts.pgn")) + games, "runners' comments");
    TestSettings = RunSettings{};
}

TEST(ParallelRun, Chess960GamesGiveTheOneThreadReport) {
    TestSettings.Reading.SetUp = true;
    TestSettings.Reading.Comments = COMMENTS_ANY;
    TestSettings.JsonPath = "records.jsonl";
    const std::string games = ReadWholeFile(FixturePath("chess960/chess960.pgn")) +
                              ReadWholeFile(FixturePath("chess960/runner_chess960.pgn"));
    ExpectSameReports(games + ReadWholeFile(FixturePath("setup/set_up_games.pgn")) + games, "Chess960 games");
    TestSettings = RunSettings{};
}

TEST(ParallelRun, InputsThatMisleadTheCutGiveTheOneThreadReport) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::string game = "[White \"A\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n";
    const std::string cases[] = {
        "",
        everyByte + game + everyByte,
        std::string(500, '\r') + game,
        std::string(300, '[') + "\n" + game,
        // A line that begins with "[" inside a comment, and inside a text
        // comment that the rest of the game passes over.
        game + "[White \"B\"]\n\n1. d4 {+0.1\n\n[White \"X\"]\n} d5 0-1\n\n" + game,
        game + "[White \"C\"]\n\n1. d4 {book\n[Black \"Y\"]\n} 2. c4 *\n\n" + game,
        // A number token runs on to the next "." over a tag line.
        game + "[White \"D\"]\n\n1. e4 e5 2. 0-0\n[Black \"Z\"]\n\n3. Nf3 1-0\n\n" + game,
        // A lone CR takes the "[" after it with it.
        game + "[White \"E\"]\n\n1. e4 e5 *\r[White \"F\"]\r\r1. d4 *\r" + game,
        // An illegal move, then a result far below.
        game + "[White \"G\"]\n\n1. e4 e5 2. Ke3\n\n[Event \"x\"]\n\n1-0\n" + game,
        // Games without tags of their own, after a game without movetext.
        game + "[Black \"H\"]\n\n[Event \"y\"]\n\n1. f3 e5 2. g4 Qh4#\n\n[Event \"z\"]\n\n1. e4 *\n",
        // The input ends in the middle of a tag section, and of a comment.
        game + "[White \"I\"]\n[Black",
        game + "[White \"J\"]\n\n1. e4 {unclosed",
        // A game larger than a region: more than the room kept for it.
        game + "[White \"K\"]\n\n1. e4 {+0.1 " + std::string(3 << 20, 'x') + "} e5 {" + std::string(3 << 20, 'y') +
            "} 1-0\n\n" + game,
    };
    int index = 0;
    for (const std::string& bytes : cases) ExpectSameReports(bytes, "case " + std::to_string(index++));
}

TEST(ParallelRun, RandomMixturesGiveTheOneThreadReport) {
    const std::string pieces[] = {
        ReadWholeFile(FixturePath("report_rules.pgn")),
        ReadWholeFile(FixturePath("verdicts.pgn")),
        "[White \"A\"]\n",
        "\n",
        "\r",
        "[",
        "{",
        "}",
        "1-0 ",
        "0-0 ",
        "e4 ",
        "Nf3 ",
        "{+0.3/2} ",
        "{White resigns}",
        "[Result \"0-1\"]\n",
        "1. ",
        "*\n",
    };
    std::mt19937 random(99);
    for (int round = 0; round < 30; ++round) {
        std::string bytes;
        const int parts = 5 + static_cast<int>(random() % 40);
        for (int i = 0; i < parts; ++i) {
            const std::string& piece = pieces[random() % std::size(pieces)];
            // Whole fixtures, or a random slice of them.
            if (piece.size() > 100 && random() % 2 == 0) {
                const std::size_t from = random() % piece.size();
                bytes += piece.substr(from, random() % 2000);
            } else {
                bytes += piece;
            }
        }
        ExpectSameReports(bytes, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

// Every output, the page's count of games read too (the game a failed
// read cut short is not one).
TEST(ParallelRun, FailedReadsGiveTheOneThreadReport) {
    TestSettings.JsonPath = "records.jsonl";
    TestSettings.HtmlPath = "page.html";
    for (const char* name :
         {"compressed/report_rules.pgn.gz", "compressed/report_rules.pgn.bz2", "compressed/report_rules.pgn.xz"}) {
        const std::string whole = ReadWholeFile(FixturePath(name));
        for (std::size_t cut = 0; cut <= whole.size(); cut += 23)
            ExpectSameReports(whole.substr(0, cut), std::string(name) + " cut at " + std::to_string(cut));
        for (std::size_t at = 30; at < whole.size(); at += 41) {
            std::string corrupt = whole;
            corrupt[at] = static_cast<char>(corrupt[at] ^ 0x5A);
            ExpectSameReports(corrupt, std::string(name) + " damaged at " + std::to_string(at));
        }
        ExpectSameReports(whole, name);
    }
    // The damaged xz file the whole-run fuzz target found.
    ExpectSameReports(ReadWholeFile(FixturePath("compressed/damaged.pgn.xz")), "damaged.pgn.xz");
    TestSettings = RunSettings{};
}

// Past the bytes read ahead to recognise the format, large parts of a
// regular file are read at their offsets on several threads: pieces of
// every size, a part ending inside a game, the file ending inside a part.
TEST(ParallelRun, FileReadInPartsGivesTheOneThreadReport) {
    const std::string games =
        ReadWholeFile(FixturePath("verdicts.pgn")) + ReadWholeFile(FixturePath("report_rules.pgn"));
    std::string bytes;
    while (bytes.size() < 300000) bytes += games;
    for (const std::size_t size : {bytes.size(), std::size_t{200003}, std::size_t{65536 + 4097}}) {
        const std::string input = bytes.substr(0, size);
        for (const std::int16_t threshold : {std::int16_t{-1}, std::int16_t{0}}) {
            const std::string serial = RunOver(input, false, threshold);
            const std::int64_t settings[][6] = {{4, 100000, 10000, 4096, 0, 1},
                                                {3, 70001, 9, 5000, 0, 1},
                                                {2, 0, 0, 65537, 0, 1},
                                                {4, 100000, 7000, 1000, 3000, 1}};
            for (const auto& setting : settings) {
                TestSettings.Pipeline = PipelineSettings{
                    static_cast<int>(setting[0]), setting[1], setting[2], setting[3], setting[4], setting[5]};
                EXPECT_EQ(RunOver(input, true, threshold), serial)
                    << size << " bytes, ring " << setting[1] << " reads of " << setting[3];
            }
            TestSettings.Pipeline = PipelineSettings{};
        }
    }
}

// A file that shrinks while the threads read it ahead ends the run with the
// report of what was read, never with a crash: the reading thread takes
// the short read as the end, as the one-thread run does.
// Chunks of tens of thousands of games of a few bytes each: past a bound on
// the memory their games keep, the rest of a chunk goes to the run's own
// thread, and the threads take over again after it.
TEST(ParallelRun, ChunksOfVeryManySmallGamesGiveTheOneThreadReport) {
    std::string bytes;
    while (bytes.size() < (1500u << 10)) bytes += "[E \"\"]\n*\n";
    bytes += ReadWholeFile(FixturePath("verdicts.pgn"));
    for (const std::int16_t threshold : {std::int16_t{-1}, std::int16_t{4}}) {
        const std::string serial = RunOver(bytes, false, threshold);
        for (const std::int64_t ring : {std::int64_t{0}, std::int64_t{1} << 20}) {
            TestSettings.Pipeline = PipelineSettings{4, ring, 0, 0, 0, 1};
            EXPECT_EQ(RunOver(bytes, true, threshold), serial) << "ring " << ring << " level " << threshold;
        }
    }
    TestSettings.Pipeline = PipelineSettings{};
}

TEST(ParallelRun, AFileThatShrinksWhileReadGivesAReport) {
    const std::string directory = MakeScratchDirectory();
    const std::string path = directory + "/shrinking.pgn";
    const std::string games = ReadWholeFile(FixturePath("verdicts.pgn"));
    std::string bytes;
    while (bytes.size() < (24u << 20)) bytes += games;
    for (const int delay : {0, 2, 10, 40}) {
        WriteWholeFile(path, bytes);
        std::thread shrink([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            ASSERT_EQ(truncate(path.c_str(), 1 << 20), 0);
        });
        const ProgramRun run = RunTarnwick({"shrinking.pgn", "shrinking.res", "0"}, directory);
        shrink.join();
        EXPECT_EQ(run.ExitStatus, 0) << "after " << delay << " ms: " << run.StandardError;
        EXPECT_TRUE(ReadWholeFile(directory + "/shrinking.res").ends_with(" found\r\n")) << "after " << delay << " ms";
    }
}

// An old report of 8 MB at the path: "large" gives its name to the new
// report, its blocks let go on a thread; "linked", with a second name,
// is emptied in place, on a thread of its own.
void WriteOldReport(const std::string& path, const std::string& kind) {
    unlink(path.c_str());
    unlink((path + ".link").c_str());
    if (kind == "small") WriteWholeFile(path, "an old report\n");
    if (kind != "large" && kind != "linked") return;
    WriteWholeFile(path, std::string(8u << 20, 'x'));
    if (kind == "linked") {
        ASSERT_EQ(link(path.c_str(), (path + ".link").c_str()), 0);
    }
}

// The report of the threads written to a file, not held in memory as in
// the tests above: over a new file, over a small old one, over a large old
// one let go, and over a large old one with a second name whose emptying
// on a thread of its own may still go on while the first chunks are
// settled (their blocks then wait in the pending text), the one-thread
// report byte for byte; over an emptied one, what it holds begins to go
// to the disk on a thread near the run's end.
// A system that gives no thread (a limit on processes, say) gets the
// report of one thread, from a file read at its offsets and from a pipe,
// over an old report large enough to be let go or emptied on a thread of
// its own.
TEST(ParallelRun, NoThreadToBeHadGivesTheOneThreadReport) {
    if (!CAN_REFUSE_THREADS) GTEST_SKIP() << "no filter of system calls for this machine";
    const std::string directory = MakeScratchDirectory();
    std::string bytes;
    while (bytes.size() < (3u << 20)) bytes += ReadWholeFile(FixturePath("verdicts.pgn"));
    WriteWholeFile(directory + "/games.pgn", bytes);
    const ProgramRun one = RunTarnwick({"games.pgn", "one.res", "--threads=1"}, directory);
    ASSERT_EQ(one.ExitStatus, 0) << one.StandardError;
    const std::string expected = ReadWholeFile(directory + "/one.res");
    const std::string exe = TARNWICK_EXE;
    for (const std::string& command : {"'" + exe + "' games.pgn all.res", "cat games.pgn | '" + exe + "' - all.res"})
    for (const char* old : {"large", "linked"}) {
        WriteOldReport(directory + "/all.res", old);
        std::string error;
        const int status = RunLimited(command, directory, RefuseNewThreads, error);
        ASSERT_NE(status, 126) << "the threads could not be refused";
        EXPECT_EQ(status, 0) << command << ": " << error;
        EXPECT_EQ(error, one.StandardError) << command;
        // All but the first line, which names the input.
        const auto afterFirstLine = [](const std::string& text) {
            const std::size_t end = text.find('\n');
            return end == std::string::npos ? text : text.substr(end);
        };
        EXPECT_EQ(afterFirstLine(ReadWholeFile(directory + "/all.res")), afterFirstLine(expected)) << command << old;
    }
}

// The limit on the size of a file the runs below write.
rlim_t FileSizeLimit = 0;
bool LimitFileSize() {
    const rlimit limit{FileSizeLimit, FileSizeLimit};
    return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// A report cut short by the limit on a file's size: on all cores the same
// bytes, message and exit status as on one thread, whether the write that
// fails is one of the first or the last (the closing line's byte), over an
// old report let go, one emptied first, or none.
TEST(ParallelRun, AReportCutByTheFileSizeLimitIsCutAsOnOneThread) {
    const std::string directory = MakeScratchDirectory();
    std::string bytes;
    while (bytes.size() < (3u << 20)) bytes += ReadWholeFile(FixturePath("verdicts.pgn"));
    WriteWholeFile(directory + "/games.pgn", bytes);
    const ProgramRun whole = RunTarnwick({"games.pgn", "whole.res", "-1", "--threads=1"}, directory);
    ASSERT_EQ(whole.ExitStatus, 0) << whole.StandardError;
    const std::string report = ReadWholeFile(directory + "/whole.res");
    ASSERT_GT(report.size(), 2u << 20);
    const std::string exe = TARNWICK_EXE;
    for (const std::size_t limit : {std::size_t{1} << 20, report.size() - 1}) {
        FileSizeLimit = limit;
        unlink((directory + "/cut.res").c_str());
        std::string oneError;
        const int oneStatus = RunLimited("'" + exe + "' games.pgn cut.res -1 --threads=1", directory, LimitFileSize, oneError);
        ASSERT_NE(oneStatus, 126) << "no limit on the file size";
        EXPECT_EQ(oneStatus, 1);
        EXPECT_NE(oneError.find("cannot write report file 'cut.res'"), std::string::npos) << oneError;
        EXPECT_EQ(ReadWholeFile(directory + "/cut.res"), report.substr(0, limit));
        for (const char* old : {"none", "large", "linked"}) {
            WriteOldReport(directory + "/cut.res", old);
            std::string error;
            const int status = RunLimited("'" + exe + "' games.pgn cut.res -1 --threads=4", directory, LimitFileSize, error);
            EXPECT_EQ(status, oneStatus) << old << " " << limit;
            EXPECT_EQ(error, oneError) << old << " " << limit;
            EXPECT_EQ(ReadWholeFile(directory + "/cut.res"), report.substr(0, limit)) << old << " " << limit;
        }
    }
}

TEST(ParallelRun, TheReportWrittenToAFileIsTheOneThreadOne) {
    const std::string directory = MakeScratchDirectory();
    std::string bytes;
    while (bytes.size() < (3u << 20)) bytes += ReadWholeFile(FixturePath("verdicts.pgn"));
    WriteWholeFile(directory + "/games.pgn", bytes);
    for (const char* level : {"-1", "0"}) {
        const ProgramRun one = RunTarnwick({"games.pgn", "one.res", level, "--threads=1"}, directory);
        ASSERT_EQ(one.ExitStatus, 0) << one.StandardError;
        const std::string expected = ReadWholeFile(directory + "/one.res");
        // An old report emptied at once, or on a thread (either way it is
        // written out ahead near the run's end), or let go.
        for (const char* old : {"none", "small", "large", "linked"}) {
            WriteOldReport(directory + "/all.res", old);
            const ProgramRun all = RunTarnwick({"games.pgn", "all.res", level, "--threads=4"}, directory);
            EXPECT_EQ(all.ExitStatus, 0) << all.StandardError;
            EXPECT_EQ(ReadWholeFile(directory + "/all.res"), expected) << "level " << level << ", old file " << old;
        }
    }
}

// Past the page's cap: ten thousand games of level 0 held first, then
// games of levels 1 and 4, which take their places, among more of level
// 0, which the page leaves out for certain and whose sections the workers
// no longer make. The page, and every other output, as on one thread.
TEST(ParallelRun, ThePagePastItsCapIsTheOneThreadOne) {
    const std::string tags = "[White \"A\"]\n[Black \"B\"]\n";
    const std::string unfinished = tags + "[Result \"*\"]\n\n1. e4 e5 *\n\n";                          // level 0
    const std::string onTime = tags + "[Result \"1-0\"]\n\n1. e4 e5 {White wins on time} 1-0\n\n";   // level 1
    const std::string disagreeing = tags + "[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 1-0\n\n";          // level 4
    std::string bytes;
    for (int i = 0; i < 10100; ++i) bytes += unfinished;
    for (int i = 0; i < 3000; ++i) bytes += unfinished + onTime + unfinished + disagreeing;
    TestSettings.HtmlPath = "page.html";
    TestSettings.JsonPath = "records.jsonl";
    ExpectSameReports(bytes, "past the page's cap");
    TestSettings = RunSettings{};
}
