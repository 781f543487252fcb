#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "output/page_output.h"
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
    const std::size_t board = page.find("<div class=\"board\"", section);
    return page.substr(board, page.find("</div>", board) + 6 - board);
}

// The first FEN field of what a board shows, read off its pieces
// (<i class="wk e1"></i>), wherever they stand in it.
std::string PlacementOfBoard(const std::string& board) {
    char squares[8][8] = {};
    const std::string marker = "<i class=\"";
    for (std::size_t at = board.find(marker); at != std::string::npos; at = board.find(marker, at + 1)) {
        const std::string cls = board.substr(at + marker.size(), 5);  // "wk e1"
        const int file = cls[3] - 'a', row = '8' - cls[4];
        if (file < 0 || file > 7 || row < 0 || row > 7 || cls[2] != ' ') return "bad piece " + cls;
        squares[row][file] = cls[0] == 'w' ? static_cast<char>(std::toupper(cls[1])) : cls[1];
    }
    std::string placement;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            if (squares[row][file] == 0) {
                ++empty;
                continue;
            }
            if (empty > 0) placement += std::to_string(empty);
            empty = 0;
            placement += squares[row][file];
        }
        if (empty > 0) placement += std::to_string(empty);
        if (row < 7) placement += '/';
    }
    return placement;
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
                                          // The tests' own frame pages read the page they hold.
                                          "--allow-file-access-from-files",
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

// Every ASCII byte alone, at the start, inside and at the end of plain
// runs of any length: the five marks as entities, control bytes but the
// tab as U+FFFD, the rest as it is.
TEST(HtmlPage, EveryAsciiByteIsWrittenAsThePageNeedsIt) {
    const auto expected = [](char c) -> std::string {
        switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '"': return "&quot;";
            case '\'': return "&#39;";
            default: return (c >= 0 && c < 0x20 && c != '\t') ? "\xEF\xBF\xBD" : std::string(1, c);
        }
    };
    for (int byte = 0; byte < 0x80; ++byte) {
        const char c = static_cast<char>(byte);
        for (std::size_t before : {0, 1, 7, 20})
            for (std::size_t after : {0, 1, 13}) {
                const std::string text = std::string(before, 'a') + c + std::string(after, 'z');
                std::string out = "<";
                AppendHtmlText(out, text);
                EXPECT_EQ(out, "<" + std::string(before, 'a') + expected(c) + std::string(after, 'z'))
                    << "byte " << byte << " after " << before << " plain bytes";
            }
    }
    // UTF-8 between plain runs stays; a byte that is not UTF-8 is read as Latin-1.
    std::string out;
    AppendHtmlText(out, "K\xC3\xA4sebrot & caf\xC3\xA9 \xFF<");
    EXPECT_EQ(out, "K\xC3\xA4sebrot &amp; caf\xC3\xA9 \xC3\xBF&lt;");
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
    EXPECT_EQ(Count(board, "<i class="), 32u);
    EXPECT_EQ(PlacementOfBoard(board), "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR");
    // The moves the board steps through, three characters a ply (kind,
    // to, from; squares from a8 = 0): f2-f3 is A (plain), t (45), 1 (53).
    EXPECT_NE(page.find("<figure data-moves=\"At1AcMAm2AnD\">"), std::string::npos);
    // The illegal move is marked in the move list; the header shows the level in words too.
    EXPECT_NE(page.find("2. <mark class=\"illegal\" title=\"illegal move\">Ke3</mark>"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"level level4\">level 4</span>"), std::string::npos);
}

// Past the cap the page keeps the most severe games: every level-4 game,
// then by level, then the earliest; it says what it left out.
TEST(HtmlPage, TheCapKeepsTheMostSevereGamesAndTheSameBytesOnAllCores) {
    // 10,001 unfinished games (level 0), then two mates the Result tags
    // deny (level 4), then one more unfinished game.
    const std::string unfinished = "[White \"W\"]\n[Black \"B\"]\n[Result \"*\"]\n\n1. e4 *\n\n";
    const std::string denied = "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. f3 e5 2. g4 Qh4# {Black mates} 0-1\n\n";
    std::string games;
    for (int i = 0; i < 10001; ++i) games += unfinished;
    games += denied + denied + unfinished;
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/many.pgn", games);
    ASSERT_EQ(RunTarnwick({"many.pgn", "a.res", "--html=one.html", "--threads=1"}, directory).ExitStatus, 0);
    const std::string page = ReadWholeFile(directory + "/one.html");
    EXPECT_EQ(Count(page, "<section class=\"game\""), 10000u);
    for (const int kept : {1, 9998, 10002, 10003})
        EXPECT_NE(page.find("id=\"game-" + std::to_string(kept) + "\""), std::string::npos) << kept;
    for (const int dropped : {9999, 10000, 10001, 10004})
        EXPECT_EQ(page.find("id=\"game-" + std::to_string(dropped) + "\""), std::string::npos) << dropped;
    // In input order still.
    EXPECT_LT(page.find("id=\"game-9998\""), page.find("id=\"game-10002\""));
    EXPECT_NE(page.find("This page shows 10000 of the 10004 reported games, the most severe first (level 4, then by "
                        "level, then in file order); left out, and in the text report: 4 of level 0."),
              std::string::npos);
    EXPECT_NE(page.find("games shown: <span id=\"shown\">10000 of 10000</span>"), std::string::npos);

    // Large enough for the threaded run.
    std::string large = ReadWholeFile(FixturePath("html/page_games.pgn"));
    while (large.size() < (6u << 20)) large += ReadWholeFile(FixturePath("verdicts.pgn"));
    WriteWholeFile(directory + "/large.pgn", large);
    ASSERT_EQ(RunTarnwick({"large.pgn", "b.res", "--html=b1.html", "--threads=1"}, directory).ExitStatus, 0);
    ASSERT_EQ(RunTarnwick({"large.pgn", "c.res", "--html=b4.html", "--threads=4"}, directory).ExitStatus, 0);
    EXPECT_EQ(ReadWholeFile(directory + "/b1.html"), ReadWholeFile(directory + "/b4.html"));
    // Its games of every level, held apart by level, go out in input order.
    const std::string mixed = ReadWholeFile(directory + "/b1.html");
    std::vector<long> numbers;
    for (std::size_t at = mixed.find("<section class=\"game\" id=\"game-"); at != std::string::npos;
         at = mixed.find("<section class=\"game\" id=\"game-", at + 1))
        numbers.push_back(std::stol(mixed.substr(at + std::string_view("<section class=\"game\" id=\"game-").size())));
    EXPECT_GT(numbers.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    std::set<std::string> levels;
    for (const char level : {'0', '1', '2', '3', '4'})
        if (mixed.find(std::string("data-level=\"") + level + "\"") != std::string::npos) levels.insert({level});
    EXPECT_GE(levels.size(), 3u);
}

// A game saved twice says which game it repeats, in its section; the
// overview counts such games.
TEST(HtmlPage, DuplicatesAreMarkedAndCounted) {
    const std::string page = PageOf("records/records.pgn", MakeScratchDirectory(), "--comments=any");
    EXPECT_NE(page.find("games reported: <span id=\"games-reported\">10</span> &middot; duplicates: <span "
                        "id=\"duplicates\">2</span>"),
              std::string::npos);
    EXPECT_EQ(Count(page, "<p class=\"duplicate\">"), 2u);
    const auto sectionOf = [&](int number) {
        const std::size_t start = page.find("<section class=\"game\" id=\"game-" + std::to_string(number) + "\"");
        return page.substr(start, page.find("</section>", start) - start);
    };
    EXPECT_NE(sectionOf(2).find("A duplicate of <a href=\"#game-1\">game 1</a>"), std::string::npos);
    EXPECT_NE(sectionOf(10).find("A duplicate of <a href=\"#game-9\">game 9</a>"), std::string::npos);
    EXPECT_EQ(sectionOf(9).find("duplicate"), std::string::npos);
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
    EXPECT_EQ(Count(dom, "<div class=\"board\""), 4u);
    EXPECT_EQ(PlacementOfBoard(BoardOfGame(dom, 1)), "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR");
    // Each board got its buttons (a copy of the page's one template), and
    // the game with an illegal move says where its last button goes.
    EXPECT_EQ(Count(dom, "<div class=\"steps\">"), 1u + 4u);
    EXPECT_EQ(Count(dom, "title=\"to the illegal move\""), 1u);
    EXPECT_EQ(dom.find("data-pwned=\""), std::string::npos) << "a script from the input ran";
    EXPECT_NE(dom.find("<form id=\"filter\">"), std::string::npos) << "the filter is not shown";
    // The overview, written after the sections, now stands above them.
    EXPECT_LT(dom.find("<div id=\"overview\">"), dom.find("<main>"));
    EXPECT_EQ(Count(dom, "hidden=\"\""), 0u);
    EXPECT_EQ(PageRequests(directory + "/net.json"), std::vector<std::string>{});

    // The filter, set from the address: level 4 only, then illegal moves only.
    const std::string levelFour = RenderedDom(url + "#level=4", directory + "/net4.json");
    EXPECT_NE(levelFour.find("id=\"game-1\" data-level=\"4\" data-kind=\"mate\" data-finding=\"mate\">"),
              std::string::npos);
    EXPECT_NE(levelFour.find("id=\"game-4\" data-level=\"0\" data-kind=\"resignation\" data-finding=\"resignation\" "
                             "hidden=\"\">"),
              std::string::npos);
    EXPECT_EQ(Count(levelFour, "hidden=\"\""), 2u);
    EXPECT_NE(levelFour.find("<span id=\"shown\">2 of 4</span>"), std::string::npos);
    const std::string illegal = RenderedDom(url + "#kind=illegal_move", directory + "/net10.json");
    EXPECT_EQ(Count(illegal, "hidden=\"\""), 3u);
    EXPECT_NE(illegal.find("id=\"game-2\" data-level=\"1\" data-kind=\"illegal_move\" data-finding=\"illegal_move\">"),
              std::string::npos);

    // The request check sees a page that does fetch something.
    WriteWholeFile(directory + "/fetching.html", "<html><body><img src=\"http://127.0.0.1:9/x.png\"></body></html>");
    RenderedDom("file://" + directory + "/fetching.html", directory + "/net-fetch.json");
    EXPECT_EQ(PageRequests(directory + "/net-fetch.json"), std::vector<std::string>{"http://127.0.0.1:9/x.png"});
}

// A filter by kinds named in the address, the false claims one kind; the
// view's address as the filter leaves it.
TEST(HtmlPageInBrowser, KindsByNameInTheAddress) {
    if (access(CHROMIUM, X_OK) != 0) GTEST_SKIP() << "no " << CHROMIUM << " (scripts/ensure-tools.sh installs it)";
    const std::string directory = MakeScratchDirectory();
    const std::string game = "[White \"A\"]\n[Black \"B\"]\n[Result \"";
    // A loss on time, a mate claimed that is not there, a draw claimed
    // that is not there, a mate: all reported at level -1.
    WriteWholeFile(directory + "/kinds.pgn",
                   game + "0-1\"]\n\n1. e4 e5 {White loses on time} 0-1\n\n" + game +
                       "1-0\"]\n\n1. d4 d5 {White mates} 1-0\n\n" + game + "1/2-1/2\"]\n\n1. e4 e5 2. Nf3 Nc6 1/2-1/2\n\n" +
                       game + "0-1\"]\n\n1. f3 e5 2. g4 Qh4# {Black mates} 0-1\n\n");
    ASSERT_EQ(RunTarnwick({"kinds.pgn", "kinds.res", "-1", "--html", "kinds.html"}, directory).ExitStatus, 0);
    const std::string page = ReadWholeFile(directory + "/kinds.html");
    EXPECT_NE(page.find("data-kind=\"time\""), std::string::npos);
    EXPECT_EQ(Count(page, "data-kind=\"false_claim\""), 2u);
    EXPECT_EQ(Count(page, "value=\"false_claim\""), 1u);  // one box for both
    const std::string url = "file://" + directory + "/kinds.html";

    const std::string dom = RenderedDom(url + "#kind=time,false_claim", directory + "/net.json");
    EXPECT_EQ(Count(dom, "hidden=\"\""), 1u);
    EXPECT_NE(dom.find("id=\"game-4\" data-level=\"0\" data-kind=\"mate\" data-finding=\"mate\" hidden=\"\""),
              std::string::npos);
    EXPECT_NE(dom.find("<span id=\"shown\">3 of 4</span>"), std::string::npos);
    // The view's link names what is not all ticked, in the boxes' order.
    EXPECT_NE(dom.find("<a id=\"view\" href=\"#kind=time,false_claim\">"), std::string::npos);
    const std::string levels = RenderedDom(url + "#kind=false_claim,time&level=4,0,1,2,3", directory + "/n2.json");
    EXPECT_NE(levels.find("<a id=\"view\" href=\"#kind=time,false_claim\">"), std::string::npos);
    const std::string none = RenderedDom(url + "#level=3", directory + "/n3.json");
    EXPECT_EQ(Count(none, "hidden=\"\""), 4u);
    EXPECT_NE(none.find("<span id=\"shown\">0 of 4</span>"), std::string::npos);
    EXPECT_NE(none.find("<a id=\"view\" href=\"#level=3\">"), std::string::npos);

    // A finding as the JSON record names it: those of its group alone,
    // and so in the view's link.
    const std::string draws = RenderedDom(url + "#kind=false_draw_claim", directory + "/n4.json");
    EXPECT_EQ(Count(draws, "hidden=\"\""), 3u);
    EXPECT_NE(draws.find("data-finding=\"false_draw_claim\">"), std::string::npos);
    EXPECT_NE(draws.find("<span id=\"shown\">1 of 4</span>"), std::string::npos);
    EXPECT_NE(draws.find("<a id=\"view\" href=\"#kind=false_draw_claim\">"), std::string::npos);
    const std::string mixed = RenderedDom(url + "#kind=time,false_mate_claim,false_draw_claim", directory + "/n5.json");
    EXPECT_EQ(Count(mixed, "hidden=\"\""), 1u);
    EXPECT_NE(mixed.find("<a id=\"view\" href=\"#kind=time,false_mate_claim,false_draw_claim\">"), std::string::npos);
    // The ply a board is set to stays in the view's link.
    const std::string at = RenderedDom(url + "#level=4,0&at=2.1", directory + "/n6.json");
    EXPECT_NE(at.find("<a id=\"view\" href=\"#level=0,4&amp;at=2.1\">"), std::string::npos);
    EXPECT_NE(at.find("<span class=\"at\">ply 1 of 2</span>"), std::string::npos);
}

// The board and the page fit the window: at 360 pixels nothing reaches
// past its right edge (the board is smaller), at 1024 the board has its
// full size. Measured in a frame of each width by a page of the test's.
TEST(HtmlPageInBrowser, ThePageFitsNarrowAndWideWindows) {
    if (access(CHROMIUM, X_OK) != 0) GTEST_SKIP() << "no " << CHROMIUM << " (scripts/ensure-tools.sh installs it)";
    const std::string directory = MakeScratchDirectory();
    PageOf("html/page_games.pgn", directory);
    for (const int width : {360, 1024}) {
        const std::string frame = directory + "/frame" + std::to_string(width) + ".html";
        WriteWholeFile(frame,
                       "<!DOCTYPE html><html><body style=\"margin:0\"><iframe id=\"f\" src=\"games.html\" style=\"border:0;width:" +
                           std::to_string(width) +
                           "px;height:900px\"></iframe><script>"
                           "document.getElementById('f').onload=function(){"
                           "var d=this.contentDocument,e=d.documentElement,widest=0;"
                           "d.querySelectorAll('h1,#overview,#filter,table.players,section,figure,.board,.moves').forEach("
                           "function(n){widest=Math.max(widest,n.getBoundingClientRect().right)});"
                           "var b=d.querySelector('.board').getBoundingClientRect();"
                           "document.body.setAttribute('data-measured',e.scrollWidth+' '+e.clientWidth+' '+Math.ceil(widest)+' '+"
                           "Math.round(b.width)+' '+Math.round(b.height));};</script></body></html>");
        const std::string dom = RenderedDom("file://" + frame, directory + "/net" + std::to_string(width) + ".json");
        const std::size_t at = dom.find("data-measured=\"");
        ASSERT_NE(at, std::string::npos) << "no measure at " << width;
        std::istringstream figures(dom.substr(at + 15));
        int scrollWidth = 0, clientWidth = 0, widest = 0, boardWidth = 0, boardHeight = 0;
        figures >> scrollWidth >> clientWidth >> widest >> boardWidth >> boardHeight;
        EXPECT_LE(clientWidth, width);  // less a scroll bar
        EXPECT_GT(clientWidth, width - 30);
        EXPECT_LE(scrollWidth, clientWidth) << width;
        EXPECT_LE(widest, clientWidth) << width;
        EXPECT_EQ(boardWidth, boardHeight) << width;
        if (width == 360)
            EXPECT_LT(boardWidth, 338);
        else
            EXPECT_EQ(boardWidth, 338);
    }
}

// The board steps through its game: at every ply an address names, it
// shows what the checker itself reached after that many plies (read from
// the final position of a run cut there), through en passant, castling on
// both sides, a promotion, and Chess960 castling.
TEST(HtmlPageInBrowser, TheBoardStepsThroughTheGame) {
    if (access(CHROMIUM, X_OK) != 0) GTEST_SKIP() << "no " << CHROMIUM << " (scripts/ensure-tools.sh installs it)";
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/games.pgn", ReadWholeFile(FixturePath("html/stepping.pgn")));
    ASSERT_EQ(RunTarnwick({"--setup", "games.pgn", "games.res", "-1", "--html", "games.html"}, directory).ExitStatus, 0);
    const std::string url = "file://" + directory + "/games.html";
    // Where the checker stands after `plies` plies of game `number`.
    const auto checkerPlacement = [&](int number, int plies) {
        const ProgramRun cut = RunTarnwick({"--setup", "--max-plies=" + std::to_string(plies), "--json=-",
                                            "games.pgn", "cut.res", "-1"},
                                           directory);
        std::istringstream lines(cut.StandardOutput);
        std::string line;
        for (int i = 0; i < number; ++i) std::getline(lines, line);
        const std::string fen = nlohmann::json::parse(line)["final_fen"].get<std::string>();
        return fen.substr(0, fen.find(' '));
    };
    struct Step {
        int Game, Ply;
        std::string Placement;  // empty: as the checker has it
    };
    const Step steps[] = {
        {1, 0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        {1, 5, ""},   // 3. exf6, en passant
        {1, 9, ""},   // 5. gxh8=Q
        {1, 14, ""},  // 7... O-O-O
        {1, 15, ""},  // 8. O-O
        {1, 99, "2kr1bnQ/pppbq2p/2n1p3/1B1p4/8/5N2/PPPP1PPP/RNBQ1RK1"},  // past the end: the last ply
        {2, 0, "rkbnnqrb/pppppppp/8/8/8/8/PPPPPPPP/RKBNNQRB"},
        {2, 7, ""},  // 4. O-O-O, king b1 to c1, rook a1 to d1
        {2, 8, ""},
        {3, 2, ""},  // before the illegal 2. Ke3
    };
    for (const Step& step : steps) {
        const std::string at = std::to_string(step.Game) + "." + std::to_string(step.Ply);
        const std::string dom = RenderedDom(url + "#at=" + at, directory + "/net-" + at + ".json");
        const std::string expected = step.Placement.empty() ? checkerPlacement(step.Game, step.Ply) : step.Placement;
        EXPECT_EQ(PlacementOfBoard(BoardOfGame(dom, step.Game)), expected) << at;
    }
}
