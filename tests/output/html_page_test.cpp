#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// The page of the fixture, at level -1, and the folder it is in.
std::string PageOf(const std::string& fixture, const std::string& directory, const std::string& extra = "") {
    WriteWholeFile(directory + "/games.pgn", ReadWholeFile(FixturePath(fixture)));
    std::vector<std::string> arguments = {"games.pgn", "games.res", "-1", "--html", "games.html"};
    if (!extra.empty()) arguments.push_back(extra);
    const ProgramRun run = RunTarnwick(arguments, directory);
    EXPECT_EQ(run.ExitStatus, 0) << run.StandardError;
    return ReadWholeFile(directory + "/games.html");
}

// The board of the game with this number, as the page holds it.
std::string BoardOfGame(const std::string& page, int number) {
    const std::size_t section = page.find("<section class=\"game\" id=\"game-" + std::to_string(number) + "\"");
    if (section == std::string::npos) return {};
    const std::size_t board = page.find("<svg class=\"board\"", section);
    return page.substr(board, page.find("</svg>", board) + 6 - board);
}

constexpr const char* CHROMIUM = "/usr/bin/chromium";

// Headless Chromium on the URL: the DOM once the page's script has run,
// with the browser's own network requests kept off the network (no name
// is resolved; everything goes to a closed port on this machine). The
// net log records every request made.
std::string RenderedDom(const std::string& url, const std::string& netLog) {
    const std::string out = MakeScratchDirectory() + "/dom.html";
    const std::string profile = MakeScratchDirectory();
    const pid_t child = fork();
    if (child == 0) {
        const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(file, 1);
        dup2(null, 2);
        std::vector<std::string> words = {CHROMIUM,
                                          "--headless",
                                          "--no-sandbox",
                                          "--disable-gpu",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--no-first-run",
                                          "--host-resolver-rules=MAP * ~NOTFOUND",
                                          "--proxy-server=127.0.0.1:9",
                                          "--user-data-dir=" + profile,
                                          "--log-net-log=" + netLog,
                                          "--dump-dom",
                                          url};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(CHROMIUM, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return ReadWholeFile(out);
}

// The requests the page itself made (the browser's own have no origin).
std::vector<std::string> PageRequests(const std::string& netLog) {
    const nlohmann::json log = nlohmann::json::parse(ReadWholeFile(netLog));
    const int start = log["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"].get<int>();
    std::vector<std::string> urls;
    for (const nlohmann::json& event : log["events"]) {
        if (event["type"].get<int>() != start || !event.contains("params")) continue;
        const nlohmann::json& params = event["params"];
        if (!params.contains("url")) continue;  // the end of a job
        if (params.value("initiator", "") == "not an origin") continue;
        const std::string url = params.value("url", "");
        if (url.rfind("file:", 0) != 0) urls.push_back(url);
    }
    return urls;
}

}  // namespace

TEST(HtmlPage, TextFromTheInputIsEscapedAndValidUtf8) {
    const std::string page = PageOf("html/page_games.pgn", MakeScratchDirectory());
    // The page's own script only; the input's markup shows as text.
    EXPECT_EQ(Count(page, "<script"), 1u);
    EXPECT_EQ(Count(page, "<img"), 0u);
    EXPECT_EQ(Count(page, "<b>"), 0u);
    EXPECT_NE(page.find("&lt;script&gt;document.body.setAttribute(&#39;data-pwned&#39;,&#39;1&#39;)&lt;/script&gt;"),
              std::string::npos);
    EXPECT_NE(page.find("&lt;/svg&gt;&lt;img src=x onerror="), std::string::npos);
    EXPECT_NE(page.find("{&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot; &lt;/svg&gt;"), std::string::npos);
    // Latin-1 bytes become their characters; UTF-8 stays as it is.
    EXPECT_NE(page.find("Caf\xc3\xa9 \xc3\xbf &ndash; Jos\xc3\xa9"), std::string::npos);
    EXPECT_EQ(page.find("Caf\xe9"), std::string::npos);
}

TEST(HtmlPage, ASectionWithABoardForEveryReportedGame) {
    const std::string page = PageOf("html/page_games.pgn", MakeScratchDirectory());
    EXPECT_EQ(Count(page, "<section class=\"game\""), 4u);
    // Without scripts every section shows, and the filter, which needs
    // them, does not.
    EXPECT_EQ(Count(page, " hidden"), 1u);
    EXPECT_NE(page.find("<form id=\"filter\" hidden>"), std::string::npos);
    EXPECT_NE(page.find("games read: <span id=\"games-read\">4</span> &middot; games reported: "
                        "<span id=\"games-reported\">4</span>"),
              std::string::npos);
    const std::string board = BoardOfGame(page, 1);
    EXPECT_NE(board.find("data-fen=\"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\""),
              std::string::npos);
    EXPECT_EQ(Count(board, "<use href=\"#l\""), 32u);
    EXPECT_EQ(Count(board, "<use href=\"#d\""), 32u);
    EXPECT_EQ(Count(board, "data-piece="), 32u);
    for (const char* piece : {"data-square=\"h4\" data-piece=\"q\"", "data-square=\"e1\" data-piece=\"K\"",
                              "data-square=\"g4\" data-piece=\"P\"", "data-square=\"e5\" data-piece=\"p\""})
        EXPECT_NE(board.find(piece), std::string::npos) << piece;
    EXPECT_EQ(board.find("data-square=\"d8\""), std::string::npos);
    // The illegal move is marked in the move list; the header shows the level in words too.
    EXPECT_NE(page.find("2. <mark class=\"illegal\" title=\"illegal move\">Ke3</mark>"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"level level4\">level 4</span>"), std::string::npos);
}

TEST(HtmlPage, AtMostTenThousandSectionsAndTheSameBytesOnAllCores) {
    std::string games;
    for (int i = 0; i < 10003; ++i) games += "[White \"W" + std::to_string(i % 7) + "\"]\n[Black \"B\"]\n\n1. e4 *\n\n";
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/many.pgn", games);
    ASSERT_EQ(RunTarnwick({"many.pgn", "a.res", "--html=one.html", "--threads=1"}, directory).ExitStatus, 0);
    const std::string page = ReadWholeFile(directory + "/one.html");
    EXPECT_EQ(Count(page, "<section class=\"game\""), 10000u);
    EXPECT_NE(page.find("This page shows the first 10000 reported games; 3 more are in the text report."),
              std::string::npos);

    // Large enough for the threaded run.
    std::string large = ReadWholeFile(FixturePath("html/page_games.pgn"));
    while (large.size() < (6u << 20)) large += ReadWholeFile(FixturePath("verdicts.pgn"));
    WriteWholeFile(directory + "/large.pgn", large);
    ASSERT_EQ(RunTarnwick({"large.pgn", "b.res", "--html=b1.html", "--threads=1"}, directory).ExitStatus, 0);
    ASSERT_EQ(RunTarnwick({"large.pgn", "c.res", "--html=b4.html", "--threads=4"}, directory).ExitStatus, 0);
    EXPECT_EQ(ReadWholeFile(directory + "/b1.html"), ReadWholeFile(directory + "/b4.html"));
}

TEST(HtmlPage, APathThatNamesAnotherFileOfTheRunIsRefused) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/games.pgn", ReadWholeFile(FixturePath("verdicts.pgn")));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"games.pgn", "out.res", "--html", "games.pgn"}, "it is the input file"},
        {{"games.pgn", "out.res", "--html", "./out.res"}, "it is the report file"},
        {{"games.pgn", "out.res", "--json", "out.jsonl", "--html", "out.jsonl"}, "it is the JSON file"},
    };
    for (const auto& [arguments, reason] : cases) {
        const ProgramRun run = RunTarnwick(arguments, directory);
        EXPECT_EQ(run.ExitStatus, 1);
        EXPECT_NE(run.StandardError.find("tarnwick: cannot create HTML file '"), std::string::npos);
        EXPECT_NE(run.StandardError.find(reason), std::string::npos) << run.StandardError;
        EXPECT_FALSE(FileExists(directory + "/out.res"));
        EXPECT_FALSE(FileExists(directory + "/out.jsonl"));
    }
    EXPECT_EQ(ReadWholeFile(directory + "/games.pgn"), ReadWholeFile(FixturePath("verdicts.pgn")));
}

TEST(HtmlPageInBrowser, BoardsFilterAndNoRequest) {
    if (access(CHROMIUM, X_OK) != 0) GTEST_SKIP() << "no " << CHROMIUM << " (scripts/ensure-tools.sh installs it)";
    const std::string directory = MakeScratchDirectory();
    PageOf("html/page_games.pgn", directory);
    const std::string url = "file://" + directory + "/games.html";

    const std::string dom = RenderedDom(url, directory + "/net.json");
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "no DOM from Chromium";
    EXPECT_EQ(Count(dom, "<svg class=\"board\""), 4u);
    EXPECT_EQ(BoardOfGame(dom, 1).find("data-square=\"h4\" data-piece=\"q\""),
              BoardOfGame(dom, 1).find("data-square=\"h4\""));
    EXPECT_EQ(Count(BoardOfGame(dom, 3), "<use href=\"#l\""), 32u);
    EXPECT_EQ(Count(BoardOfGame(dom, 3), "<use href=\"#d\""), 32u);
    EXPECT_EQ(dom.find("data-pwned=\""), std::string::npos) << "a script from the input ran";
    EXPECT_NE(dom.find("<form id=\"filter\">"), std::string::npos) << "the filter is not shown";
    // The overview, written after the sections, now stands above them.
    EXPECT_LT(dom.find("<div id=\"overview\">"), dom.find("<main>"));
    EXPECT_EQ(Count(dom, "hidden=\"\""), 0u);
    EXPECT_EQ(PageRequests(directory + "/net.json"), std::vector<std::string>{});

    // The filter, set from the address: level 4 only, then illegal moves only.
    const std::string levelFour = RenderedDom(url + "#level=4", directory + "/net4.json");
    EXPECT_NE(levelFour.find("id=\"game-1\" data-level=\"4\" data-kind=\"0\">"), std::string::npos);
    EXPECT_NE(levelFour.find("id=\"game-4\" data-level=\"0\" data-kind=\"2\" hidden=\"\">"), std::string::npos);
    EXPECT_EQ(Count(levelFour, "hidden=\"\""), 2u);
    const std::string illegal = RenderedDom(url + "#kind=10", directory + "/net10.json");
    EXPECT_EQ(Count(illegal, "hidden=\"\""), 3u);
    EXPECT_NE(illegal.find("id=\"game-2\" data-level=\"1\" data-kind=\"10\">"), std::string::npos);

    // The request check sees a page that does fetch something.
    WriteWholeFile(directory + "/fetching.html", "<html><body><img src=\"http://127.0.0.1:9/x.png\"></body></html>");
    RenderedDom("file://" + directory + "/fetching.html", directory + "/net-fetch.json");
    EXPECT_EQ(PageRequests(directory + "/net-fetch.json"), std::vector<std::string>{"http://127.0.0.1:9/x.png"});
}
