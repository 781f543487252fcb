#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/banner.h"
#include "support/json_lines.h"
#include "support/run_program.h"

namespace {

using nlohmann::json;

// One game block of the text report, line by line.
struct ReportBlock {
    std::string Title, Claimed, Level, FinalPosition, Analysed, HeaderNote;
    std::vector<std::string> Notes;
};

std::map<long, ReportBlock> ReportBlocks(const std::string& report) {
    std::map<long, ReportBlock> blocks;
    std::istringstream lines(report);
    std::string line;
    ReportBlock* block = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Game ", 0) == 0) {
            block = &blocks[std::stol(line.substr(5))];
            block->Title = line.substr(line.find(": ") + 2);
        } else if (block == nullptr) {
            continue;
        } else if (line.rfind("Result  :", 0) == 0) {
            block->Claimed = line.substr(9);
        } else if (line.rfind("Warning level :", 0) == 0) {
            block->Level = line.substr(15);
        } else if (line.rfind("Final position: ", 0) == 0) {
            block->FinalPosition = line.substr(16);
        } else if (line.rfind("Analyze result:", 0) == 0) {
            block->Analysed = line.substr(15);
        } else if (line.rfind("!There was possible ", 0) == 0) {
            block->Notes.push_back(line);
        } else if (line.rfind("Inconsistent header result :", 0) == 0) {
            block->HeaderNote = line.substr(28);
        }
    }
    return blocks;
}

// Runs the program in a scratch folder on a copy of the fixture with the
// extra arguments at the level; returns the report and the JSON lines.
std::pair<std::string, std::string> ReportAndRecords(const std::string& fixture, std::vector<std::string> extra,
                                                     const std::string& level = "-1") {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/games.pgn", ReadWholeFile(FixturePath(fixture)));
    std::vector<std::string> arguments = {"games.pgn", "games.res", level, "--json", "games.jsonl"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProgramRun run = RunTarnwick(arguments, directory);
    EXPECT_EQ(run.ExitStatus, 0) << run.StandardError;
    return {ReadWholeFile(directory + "/games.res"), ReadWholeFile(directory + "/games.jsonl")};
}

}  // namespace

TEST(JsonRecord, EveryLineAgreesWithTheReportOfEveryGame) {
    const std::pair<const char*, std::vector<std::string>> inputs[] = {
        {"verdicts.pgn", {}},
        {"report_rules.pgn", {}},
        {"summary/seven_games.pgn", {"--threads=1"}},
        {"setup/set_up_games.pgn", {"--setup"}},
    };
    for (const auto& [fixture, extra] : inputs) {
        const auto [report, records] = ReportAndRecords(fixture, extra);
        const std::map<long, ReportBlock> blocks = ReportBlocks(report);
        const std::vector<json> lines = ParseJsonLines(records);
        ASSERT_EQ(lines.size(), blocks.size()) << fixture;
        long number = 0;
        // A tag the game lacks is null in its record; the report has the
        // one in force, the game before's (empty and a draw before the first).
        std::string white, black, header = "1/2-1/2";
        for (const json& line : lines) {
            SCOPED_TRACE(std::string(fixture) + " game " + std::to_string(line["game"].get<long>()));
            ASSERT_EQ(line["game"].get<long>(), ++number);
            const ReportBlock& block = blocks.at(number);
            if (!line["white"].is_null()) white = line["white"].get<std::string>();
            if (!line["black"].is_null()) black = line["black"].get<std::string>();
            if (!line["header_result"].is_null()) header = line["header_result"].get<std::string>();
            EXPECT_EQ(white + "-" + black, block.Title);
            const std::string comment = line["result_comment"].get<std::string>();
            EXPECT_EQ(line["movetext_result"].get<std::string>() + " " + (comment.empty() ? "" : "{" + comment + "}"),
                      block.Claimed);
            EXPECT_EQ(std::to_string(line["level"].get<int>()), block.Level);
            EXPECT_EQ(line["final_fen"].get<std::string>(), block.FinalPosition);
            EXPECT_EQ(line["analysed_result"].get<std::string>() + " {" + line["analysis"].get<std::string>() + "}",
                      block.Analysed);
            EXPECT_EQ(line["notes"].get<std::vector<std::string>>(), block.Notes);
            EXPECT_EQ(header == line["movetext_result"].get<std::string>() ? "" : header, block.HeaderNote);
            EXPECT_TRUE(line["reported"].get<bool>());
            // A game may end in mate on the board after an illegal move.
            if (block.Analysed.find("{illegal move ") != std::string::npos) {
                EXPECT_FALSE(line["illegal_ply"].is_null());
            }
            // Who won and lost, by the analysed result; a claimant exactly
            // for a false claim whose result token names a side.
            const std::string analysed = line["analysed_result"].get<std::string>();
            const json none = nullptr;
            EXPECT_EQ(line["winner"], analysed == "1-0" ? json("white") : analysed == "0-1" ? json("black") : none);
            EXPECT_EQ(line["loser"], analysed == "1-0" ? json("black") : analysed == "0-1" ? json("white") : none);
            const std::string finding = line["finding"].get<std::string>();
            EXPECT_EQ(line["claimant"].is_null(),
                      !finding.starts_with("false_") || line["movetext_result"].get<std::string>() == "*")
                << finding;
            EXPECT_EQ(line["illegal_move"].is_null(), line["illegal_ply"].is_null());
            EXPECT_EQ(line["start_fen"].is_null(), extra.empty() || extra[0] != "--setup" ||
                                                       block.Analysed.find("invalid FEN") != std::string::npos ||
                                                       block.Analysed.find("variant") != std::string::npos ||
                                                       block.Title == "Standard-Start");
        }
    }
}

TEST(JsonRecord, FieldsInTheirOrderAndOffsetsOfTheFirstTagLine) {
    const std::string games = ReadWholeFile(FixturePath("summary/seven_games.pgn"));
    const auto [report, records] = ReportAndRecords("summary/seven_games.pgn", {}, "0");
    const std::vector<json> lines = ParseJsonLines(records);
    ASSERT_EQ(lines.size(), 7u);
    // The default object keeps its keys sorted; the order is read off the text.
    const std::string first = records.substr(0, records.find('\n'));
    std::size_t at = 0;
    for (const char* key : {"game", "offset", "white", "black", "header_result", "movetext_result", "analysed_result",
                            "result_comment", "analysis", "level", "reported", "plies", "illegal_ply", "final_fen",
                            "start_fen", "notes", "finding", "event", "site", "date", "round", "time_control",
                            "termination", "winner", "loser", "claimant", "illegal_move", "duplicate_of"}) {
        const std::size_t found = first.find("\"" + std::string(key) + "\":", at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    for (const json& line : lines) {
        const auto offset = line["offset"].get<std::size_t>();
        EXPECT_EQ(games.compare(offset, 8, "[White \""), 0) << offset;
    }
    EXPECT_EQ(lines[2]["illegal_ply"].get<int>(), 3);
    EXPECT_EQ(lines[2]["plies"].get<int>(), 2);
    EXPECT_EQ(lines[0]["plies"].get<int>(), 7);
    EXPECT_EQ(lines[5]["plies"].get<int>(), 1);  // "1. e4 *": the "*" is no ply
    EXPECT_FALSE(lines[0]["reported"].get<bool>());
    EXPECT_TRUE(lines[2]["reported"].get<bool>());
    EXPECT_EQ(lines[1]["level"].get<int>(), 1);
    EXPECT_EQ(lines[4]["analysis"].get<std::string>(), "no mate on board");
    // The kind of each: a mate, a loss on time, an illegal move, a draw
    // claimed with no draw on the board, a mate claimed that is not there,
    // a game left unfinished, an adjudicated win.
    const std::vector<std::string> findings = {"mate",           "time",       "illegal_move", "false_draw_claim",
                                               "false_mate_claim", "unfinished", "adjudication"};
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["finding"].get<std::string>(), findings[i]) << i;
    EXPECT_TRUE(records.substr(0, records.find('\n')).ends_with(",\"illegal_move\":null,\"duplicate_of\":null}"));
}

TEST(JsonRecord, HostileNamesAndCommentsRoundTrip) {
    struct Case {
        std::string Bytes, Text;  // as in the game, and as the parsed JSON string holds it
    };
    const Case cases[] = {
        {"back\\slash 'quoted'", "back\\slash 'quoted'"},
        {std::string("ctl\x01\x1b\t\x7f", 7), std::string("ctl\x01\x1b\t\x7f", 7)},
        {"Jos\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "Jos\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},                        // Latin-1
        {"\xc3\xa9\xff", "\xc3\xa9\xc3\xbf"},                      // a valid character, then a stray byte
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                          // an overlong slash
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},              // a surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // past U+10FFFF
        {"\xe2\x82", "\xc3\xa2\xc2\x82"},                          // cut short
    };
    std::string games;
    for (const Case& test : cases)
        games += "[White \"" + test.Bytes + "\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 {" + test.Bytes +
                 " \"said\"} 1-0\n\n";
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/hostile.pgn", games);
    const ProgramRun run = RunTarnwick({"--json=hostile.jsonl", "hostile.pgn", "hostile.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    const std::vector<json> lines = ParseJsonLines(ReadWholeFile(directory + "/hostile.jsonl"));
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["white"].get<std::string>(), cases[i].Text) << i;
        EXPECT_EQ(lines[i]["result_comment"].get<std::string>(), cases[i].Text + " \"said\"") << i;
    }
}

// A byte that must be escaped, at every place of texts of every length
// around the sizes the writer reads at once (8 and 16 bytes): in a result
// comment as it is, and as an escaped quote in a tag's value.
TEST(JsonRecord, ASpecialByteAnywhereInATextIsWrittenWhole) {
    struct Special {
        std::string Byte, Parsed;
    };
    const Special specials[] = {{"\"", "\""}, {"\\", "\\"}, {"\x01", "\x01"}, {"\x1f", "\x1f"}, {"\xe9", "\xc3\xa9"}};
    std::string games;
    std::vector<std::pair<std::string, std::string>> expected;  // event, comment
    int next = 0;
    for (int length = 1; length <= 34; ++length) {
        for (int at = 0; at < length; ++at) {
            const Special& special = specials[next++ % std::size(specials)];
            const std::string before(static_cast<std::size_t>(at), 'a'), after(static_cast<std::size_t>(length - at - 1), 'a');
            games += "[Event \"" + before + "\\\"" + after + "\"]\n[White \"W\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 {" +
                     before + special.Byte + after + "} 1-0\n\n";
            expected.emplace_back(before + "\"" + after, before + special.Parsed + after);
        }
    }
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/special.pgn", games);
    const ProgramRun run = RunTarnwick({"--json=special.jsonl", "special.pgn", "special.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0) << run.StandardError;
    const std::vector<json> lines = ParseJsonLines(ReadWholeFile(directory + "/special.jsonl"));
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["event"].get<std::string>(), expected[i].first) << i;
        EXPECT_EQ(lines[i]["result_comment"].get<std::string>(), expected[i].second) << i;
    }
}

// A line whose texts could take more room than the writer holds on the
// stack is written in place at the end of the output: tags of 200 bytes,
// each with escaped quotes, and a long comment, on one thread and on four.
TEST(JsonRecord, LinesOfLongTextsAreWrittenWhole) {
    const std::string value = std::string(90, 'v') + "\\\"" + std::string(90, 'w') + "\\\"" + std::string(18, 'x');
    const std::string parsed = std::string(90, 'v') + "\"" + std::string(90, 'w') + "\"" + std::string(18, 'x');
    std::string games;
    for (int game = 0; game < 200; ++game) {
        for (const char* tag : {"Event", "Site", "Date", "Round", "TimeControl", "Termination"})
            games += std::string("[") + tag + " \"" + value + "\"]\n";
        games += "[White \"W\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 {" + std::string(200, 'c') + "} 1-0\n\n";
    }
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/long.pgn", games);
    for (const char* threads : {"--threads=1", "--threads=4"}) {
        const ProgramRun run = RunTarnwick({threads, "--json=long.jsonl", "long.pgn", "long.res"}, directory);
        ASSERT_EQ(run.ExitStatus, 0) << run.StandardError;
        const std::vector<json> lines = ParseJsonLines(ReadWholeFile(directory + "/long.jsonl"));
        ASSERT_EQ(lines.size(), 200u) << threads;
        for (const json& line : lines) {
            for (const char* key : {"event", "site", "date", "round", "time_control", "termination"})
                EXPECT_EQ(line[key].get<std::string>(), parsed) << threads << " " << key;
            EXPECT_EQ(line["result_comment"].get<std::string>(), std::string(200, 'c')) << threads;
        }
    }
}

// Stopped by a termination signal, the run ends after the write in
// progress: whole lines only. Killed outright, the last line may be cut
// where the system stopped the write; the lines before it are whole.
TEST(JsonRecord, AStoppedRunLeavesOnlyWholeLines) {
    const std::string directory = MakeScratchDirectory();
    const std::string games = ReadWholeFile(FixturePath("verdicts.pgn"));
    std::string big;
    while (big.size() < (64u << 20)) big += games;
    WriteWholeFile(directory + "/big.pgn", big);
    for (const int signal : {SIGTERM, SIGKILL}) {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(signal, SIG_DFL);
            if (chdir(directory.c_str()) != 0) _exit(126);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execl(TARNWICK_EXE, TARNWICK_EXE, "--threads=1", "--json", "big.jsonl", "big.pgn", "big.res", "-1",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(150000);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        std::string records = ReadWholeFile(directory + "/big.jsonl");
        if (signal == SIGTERM && !records.empty()) {
            EXPECT_EQ(records.back(), '\n');
        }
        records.erase(records.rfind('\n') == std::string::npos ? 0 : records.rfind('\n') + 1);
        const std::vector<json> lines = ParseJsonLines(records);
        for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i]["game"].get<std::size_t>(), i + 1) << signal;
    }
}

TEST(JsonRecord, APathThatNamesTheInputOrTheReportIsRefused) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/games.pgn", ReadWholeFile(FixturePath("verdicts.pgn")));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"games.pgn", "out.res", "--json", "./games.pgn"},
         "tarnwick: cannot create JSON file './games.pgn': it is the input file\n"},
        {{"games.pgn", "out.res", "--json", "./out.res"},
         "tarnwick: cannot create JSON file './out.res': it is the report file\n"},
        {{"games.pgn", "out.res", "--json", directory + "/out.res"},
         "tarnwick: cannot create JSON file '" + directory + "/out.res': it is the report file\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProgramRun run = RunTarnwick(arguments, directory);
        EXPECT_EQ(run.ExitStatus, 1);
        EXPECT_EQ(run.StandardError, message);
        EXPECT_FALSE(FileExists(directory + "/out.res"));
    }
    EXPECT_EQ(ReadWholeFile(directory + "/games.pgn"), ReadWholeFile(FixturePath("verdicts.pgn")));
}

TEST(Summary, TablesOfAFixtureWorkedOutByHand) {
    const std::string directory = MakeScratchDirectory();
    const std::string& banner = BANNER;
    const ProgramRun csv = RunTarnwick({FixturePath("summary/seven_games.pgn"), "a.res", "--summary=csv"}, directory);
    ASSERT_EQ(csv.ExitStatus, 0);
    // Standard output holds the CSV alone; the banner goes to standard error.
    EXPECT_EQ(csv.StandardOutput, ReadWholeFile(FixturePath("summary/seven_games.csv")));
    EXPECT_EQ(csv.StandardError, banner);

    // The aligned table holds the same cells, every column ending where its
    // header ends; its lines end with LF alone.
    const ProgramRun table = RunTarnwick({"--summary", FixturePath("summary/seven_games.pgn"), "b.res"}, directory);
    ASSERT_EQ(table.ExitStatus, 0);
    EXPECT_EQ(table.StandardOutput.find('\r', banner.size()), std::string::npos);
    std::istringstream lines(table.StandardOutput.substr(banner.size()));
    std::string header, line;
    std::getline(lines, header);
    EXPECT_EQ(header, "player  games  tag points  analysed points  time wins  time losses  illegal moves  false claims  "
                      "adjudicated  unfinished  won  drawn  lost  score %  false mate claims  false draw claims  "
                      "false forfeits  no result  abandoned");
    const std::vector<std::string> expectedRows = {"Alpha 5 2.5 4.0 0 0 0 0 1 0 4 0 0 100.0 0 0 0 1 0",
                                                   "Gamma 4 2.5 1.0 1 0 1 1 0 1 1 0 1 50.0 0 1 0 1 0",
                                                   "Beta 5 1.0 0.0 0 1 0 1 1 1 0 0 4 0.0 1 0 0 0 0"};
    for (const std::string& expected : expectedRows) {
        std::getline(lines, line);
        EXPECT_EQ(line.size(), header.size());
        std::istringstream cells(line);
        std::string cell, joined;
        while (cells >> cell) joined += (joined.empty() ? "" : " ") + cell;
        EXPECT_EQ(joined, expected);
        // Past the names, the numbers are right-aligned under their headers.
        for (std::size_t end = header.find("  ", header.find("games")); end != std::string::npos;
             end = header.find("  ", end + 2))
            EXPECT_NE(line[end - 1], ' ') << line;
    }
    EXPECT_NE(table.StandardOutput.find("\nabandoned                  0\nillegal move               1\n"), std::string::npos);
    EXPECT_NE(table.StandardOutput.find("\nall games                  7\nclaims disagree            3\n"
                                        "duplicates left out        0\n"),
              std::string::npos);
}

// The CSV is one table that a CSV reader takes whole: every row of the
// same width, its first field the row's kind, the findings by their JSON
// names; a player without a game with a result has an empty score.
TEST(Summary, TheCsvIsOneTable) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn", ReadWholeFile(FixturePath("summary/seven_games.pgn")) +
                                              "[White \"Nobody, \\\"N\\\"\"]\n[Black \"Else\"]\n[Result \"*\"]\n\n1. d4 *\n");
    const ProgramRun run = RunTarnwick({"--summary=csv", "in.pgn", "out.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    // Read back by Python's CSV reader, which knows nothing of this program.
    WriteWholeFile(directory + "/summary.csv", run.StandardOutput);
    const ProgramRun read = RunCommand({"python3", "-c",
                                        "import csv,sys\n"
                                        "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
                                        "print(len(rows), sorted(set(len(r) for r in rows)), sorted(set(r[0] for r in rows)))\n"
                                        "for r in rows:\n"
                                        "  if r[1].startswith('Nobody') or r[1]=='false_claim' or r[1]=='mate': print(r)\n",
                                        directory + "/summary.csv"});
    ASSERT_EQ(read.ExitStatus, 0) << read.StandardError;
    const std::string empty = ", ''";
    std::string fourteen;
    for (int i = 0; i < 14; ++i) fourteen += empty;
    EXPECT_EQ(read.StandardOutput,
              "29 [20] ['finding', 'kind', 'player']\n"
              "['player', 'Nobody, \"N\"', '1', '0.0', '0.0', '0', '0', '0', '0', '0', '1', '0', '0', '0', '', '0', '0', "
              "'0', '0', '0']\n"
              "['finding', 'mate', '1'" + fourteen + empty + empty + empty + "]\n");
}

// A character of a name takes one column of the table whatever its bytes
// (a Latin-1 or UTF-8 u-umlaut, a u with a combining diaeresis); a wide
// one takes two. The Latin-1 and UTF-8 spellings are one player.
TEST(Summary, ColumnsAlignByTheCharactersShown) {
    const std::string directory = MakeScratchDirectory();
    const auto game = [](const std::string& white) {
        return "[White \"" + white + "\"]\n[Black \"Plain\"]\n[Result \"1-0\"]\n\n1. e4 {Black resigns} 1-0\n\n";
    };
    WriteWholeFile(directory + "/in.pgn", game("M\xFCller") + game("M\xC3\xBCller") + game("Mu\xCC\x88ller") +
                                              game("\xE5\xBC\xA0\xE4\xB8\x89"));
    const ProgramRun run = RunTarnwick({"--summary", "in.pgn", "out.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    std::istringstream lines(run.StandardOutput);
    std::string line;
    std::map<std::string, std::string> rows;  // name -> the line after it
    std::getline(lines, line);  // the banner
    std::getline(lines, line);
    ASSERT_TRUE(line.starts_with("player  games")) << line;
    const std::size_t gamesEnd = line.find("games") + 5;
    // The columns each name takes on a terminal.
    const std::map<std::string, std::size_t> columns = {
        {"Plain", 5}, {"M\xC3\xBCller", 6}, {"Mu\xCC\x88ller", 6}, {"\xE5\xBC\xA0\xE4\xB8\x89", 4}};
    for (std::getline(lines, line); !line.empty(); std::getline(lines, line)) {
        const std::string name = line.substr(0, line.find("  "));
        ASSERT_EQ(columns.count(name), 1u) << name;
        // The games column ends where its header ends, counted in columns.
        const std::string rest = line.substr(name.size());
        const std::size_t number = rest.find_first_not_of(' ');
        const std::size_t numberEnd = rest.find(' ', number);
        EXPECT_EQ(columns.at(name) + numberEnd, gamesEnd) << line;
        rows[name] = rest;
    }
    EXPECT_EQ(rows.size(), 4u);  // Plain, Müller twice spelled alike, Mu+diaeresis, the wide name
    ASSERT_EQ(rows.count("M\xC3\xBCller"), 1u);
    std::istringstream cells(rows["M\xC3\xBCller"]);
    int games = 0;
    cells >> games;
    EXPECT_EQ(games, 2);
}

TEST(Summary, NamesAreSpelledInUtf8AsTheJsonRecordSpellsThem) {
    // A Latin-1 name (as old files have them), a UTF-8 one, and a control
    // character, in the CSV and in the table.
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn",
                   "[White \"M\xFCller\"]\n[Black \"Caf\xC3\xA9\x07\"]\n[Result \"1-0\"]\n\n1. e4 {White wins on time} 1-0\n");
    const ProgramRun csv = RunTarnwick({"--summary=csv", "in.pgn", "out.res"}, directory);
    ASSERT_EQ(csv.ExitStatus, 0);
    EXPECT_NE(csv.StandardOutput.find("\r\nplayer,M\xC3\xBCller,1,1.0,1.0,1,0,0,0,0,0,1,0,0,100.0,0,0,0,0,0\r\n"),
              std::string::npos)
        << csv.StandardOutput;
    EXPECT_NE(csv.StandardOutput.find("\r\nplayer,Caf\xC3\xA9?,1,0.0,0.0,0,1,0,0,0,0,0,0,1,0.0,0,0,0,0,0\r\n"),
              std::string::npos);
    const ProgramRun table = RunTarnwick({"--summary", "in.pgn", "out.res"}, directory);
    EXPECT_NE(table.StandardOutput.find("\nM\xC3\xBCller  "), std::string::npos);
    EXPECT_NE(table.StandardOutput.find("\nCaf\xC3\xA9?   "), std::string::npos) << table.StandardOutput;
}
