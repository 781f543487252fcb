#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_lines.h"
#include "support/run_program.h"

namespace {

using nlohmann::json;

// A JSON value as text: null, or the string.
std::string Cell(const json& value) { return value.is_null() ? "null" : value.dump(); }

ProgramRun RunOnRecords(std::vector<std::string> options, std::string directory = MakeScratchDirectory()) {
    WriteWholeFile(directory + "/records.pgn", ReadWholeFile(FixturePath("records/records.pgn")));
    options.insert(options.end(), {"records.pgn", "records.res", "-1"});
    return RunTarnwick(options, directory);
}

}  // namespace

// The fixture's ten games under the runners' rule, worked out by hand:
// a result of each kind for winner and loser, each kind of false claim
// for the claimant, an illegal move, and the duplicates: game 2 is game 1
// saved again (same players, site, date, round and moves, the other
// result, fewer tags); game 3
// has another round, game 4 the players the other way round, game 9 no
// round; game 10 has no tags of its own, so its players are those in
// force, and no round: it repeats game 9.
TEST(RecordKeys, EveryGameOfTheFixtureWorkedOutByHand) {
    const ProgramRun run = RunOnRecords({"--comments=any", "--json=-"});
    ASSERT_EQ(run.ExitStatus, 0) << run.StandardError;
    const std::vector<json> records = ParseJsonLines(run.StandardOutput);
    ASSERT_EQ(records.size(), 10u);
    struct Expected {
        const char *Finding, *Winner, *Loser, *Claimant, *IllegalMove, *Round, *DuplicateOf;
    };
    const Expected expected[] = {
        {"time", "\"white\"", "\"black\"", "null", "null", "\"64\"", "null"},
        {"time", "\"black\"", "\"white\"", "null", "null", "\"64\"", "1"},
        {"agreement", "null", "null", "null", "null", "\"65\"", "null"},
        {"unfinished", "null", "null", "null", "null", "\"64\"", "null"},
        // White claimed a mate that is not there, and loses by the analysis.
        {"false_mate_claim", "\"black\"", "\"white\"", "\"white\"", "null", "null", "null"},
        // A draw claimed with Black's move, none on the board.
        {"false_draw_claim", "null", "null", "\"black\"", "null", "null", "null"},
        // White, given the game for Black's "illegal" b8c6, which is legal.
        {"false_forfeit", "null", "null", "\"white\"", "null", "null", "null"},
        {"illegal_move", "\"black\"", "\"white\"", "null", "\"Ke3\"", "null", "null"},
        {"time", "\"white\"", "\"black\"", "null", "null", "null", "null"},
        {"resignation", "\"white\"", "\"black\"", "null", "null", "null", "9"},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const json& record = records[i];
        const Expected& want = expected[i];
        EXPECT_EQ(record["finding"].get<std::string>(), want.Finding) << i + 1;
        EXPECT_EQ(Cell(record["winner"]), want.Winner) << i + 1;
        EXPECT_EQ(Cell(record["loser"]), want.Loser) << i + 1;
        EXPECT_EQ(Cell(record["claimant"]), want.Claimant) << i + 1;
        EXPECT_EQ(Cell(record["illegal_move"]), want.IllegalMove) << i + 1;
        EXPECT_EQ(Cell(record["round"]), want.Round) << i + 1;
        EXPECT_EQ(Cell(record["duplicate_of"]), want.DuplicateOf) << i + 1;
    }
    // The tags as the game has them, its own only: the escaped quote read
    // back; the next game has an Event tag but no TimeControl or
    // Termination, the third no Event.
    EXPECT_EQ(records[0]["event"], "Match \"A\"");
    EXPECT_EQ(records[0]["site"], "Here");
    EXPECT_EQ(records[0]["date"], "2026.12.24");
    EXPECT_EQ(records[0]["time_control"], "40/60");
    EXPECT_EQ(records[0]["termination"], "time forfeit");
    EXPECT_EQ(records[1]["event"], "Match \"A\"");
    EXPECT_EQ(records[1]["site"], "Here");
    EXPECT_TRUE(records[1]["time_control"].is_null());
    EXPECT_TRUE(records[1]["termination"].is_null());
    EXPECT_TRUE(records[2]["event"].is_null());
    // Games 6 to 10 have no White or Black tag: null, not the players the
    // report carries over; every game has its own Result tag.
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i]["white"].is_null(), i >= 5) << i + 1;
        EXPECT_EQ(records[i]["black"].is_null(), i >= 5) << i + 1;
        EXPECT_FALSE(records[i]["header_result"].is_null()) << i + 1;
    }
}

// A tag a game lacks is null in its record and scores nothing in the
// summary (a first game without a Result tag gives no tag points); a name
// with an escaped quote is read whole, while the report keeps the name up
// to that quote, as it always had it.
TEST(RecordKeys, MissingTagsAreNullAndEscapedNamesWhole) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn",
                   "[White \"Komodo, 14 \\\"x\\\"\"]\n[Black \"Stockfish\"]\n\n1. e4 e5 {White resigns} 0-1\n\n"
                   "[Black \"Ethereal\"]\n[Result \"1-0\"]\n\n1. d4 d5 {Black resigns} 1-0\n\n");
    const ProgramRun run = RunTarnwick({"--json=-", "in.pgn", "out.res", "-1"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    const std::vector<json> records = ParseJsonLines(run.StandardOutput);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["white"], "Komodo, 14 \"x\"");
    EXPECT_EQ(records[0]["black"], "Stockfish");
    EXPECT_TRUE(records[0]["header_result"].is_null());
    EXPECT_TRUE(records[1]["white"].is_null());
    EXPECT_EQ(records[1]["black"], "Ethereal");
    EXPECT_EQ(records[1]["header_result"], "1-0");
    const std::string report = ReadWholeFile(directory + "/out.res");
    EXPECT_NE(report.find("\r\nGame 1: Komodo, 14 \\-Stockfish\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nGame 2: Komodo, 14 \\-Ethereal\r\n"), std::string::npos);
    // Before any Result tag the report takes a draw, and says the token
    // disagrees; the summary gives no points by the tags.
    EXPECT_NE(report.find("Inconsistent header result :1/2-1/2\r\n"), std::string::npos);
    const ProgramRun summary = RunTarnwick({"--summary=csv", "in.pgn", "out2.res"}, directory);
    EXPECT_NE(summary.StandardOutput.find("\r\nplayer,\"Komodo, 14 \"\"x\"\"\",1,0.0,0.0,"), std::string::npos)
        << summary.StandardOutput;
    EXPECT_NE(summary.StandardOutput.find("\r\nplayer,Stockfish,1,0.0,1.0,"), std::string::npos);
    EXPECT_NE(summary.StandardOutput.find("\r\nplayer,Ethereal,1,0.0,0.0,"), std::string::npos);
}

// With --duplicates a game saved twice is reported whatever the level,
// its note saying why.
TEST(RecordKeys, DuplicatesAreReportedAtEveryLevel) {
    for (const char* level : {"4", "0"}) {
        const std::string directory = MakeScratchDirectory();
        WriteWholeFile(directory + "/records.pgn", ReadWholeFile(FixturePath("records/records.pgn")));
        ASSERT_EQ(RunTarnwick({"--comments=any", "records.pgn", "plain.res", level}, directory).ExitStatus, 0);
        ASSERT_EQ(RunTarnwick({"--comments=any", "--duplicates", "records.pgn", "noted.res", level}, directory).ExitStatus,
                  0);
        const std::string plain = ReadWholeFile(directory + "/plain.res");
        const std::string noted = ReadWholeFile(directory + "/noted.res");
        for (const char* block : {"Game 2: X-Y", "Game 10: X-Y"}) {
            EXPECT_NE(noted.find(std::string("\r\n") + block + "\r\n"), std::string::npos) << level << block;
        }
        EXPECT_NE(noted.find("! duplicate of game 1\r\n"), std::string::npos) << level;
        EXPECT_NE(noted.find("! duplicate of game 9\r\n"), std::string::npos) << level;
        if (std::string(level) == "4") {
            // Neither is reported without the option at level 4.
            EXPECT_EQ(plain.find("\r\nGame 2: "), std::string::npos);
            EXPECT_EQ(plain.find("\r\nGame 10: "), std::string::npos);
        }
    }
}

// The report names the earlier copy only when asked, as the last line of
// the block; without the option it is the report it always was.
TEST(RecordKeys, TheReportNotesDuplicatesOnlyWithTheOption) {
    const std::string plainDirectory = MakeScratchDirectory(), notedDirectory = MakeScratchDirectory();
    const ProgramRun plain = RunOnRecords({"--comments=any", "--json=records.jsonl"}, plainDirectory);
    const ProgramRun noted = RunOnRecords({"--comments=any", "--duplicates"}, notedDirectory);
    ASSERT_EQ(plain.ExitStatus, 0);
    ASSERT_EQ(noted.ExitStatus, 0);
    const std::string rule = "\r\n=============================================================================\r\n";
    std::string report = ReadWholeFile(notedDirectory + "/records.res");
    const std::string game2 = "{win on time(QRRBBNN8:qrrbbnn8)}\r\n! duplicate of game 1" + rule + "Game 3: X-Y";
    EXPECT_NE(report.find(game2), std::string::npos) << report;
    const std::string game10 = "{black resigns}\r\n! duplicate of game 9" + rule;
    EXPECT_NE(report.find(game10), std::string::npos) << report;
    for (const char* note : {"! duplicate of game 1\r\n", "! duplicate of game 9\r\n"})
        report.erase(report.find(note), std::string(note).size());
    EXPECT_EQ(report.find("duplicate"), std::string::npos);
    EXPECT_EQ(report, ReadWholeFile(plainDirectory + "/records.res"));
}

// The summary counts each game once: the two duplicates are left out of
// every row and column. Worked out by hand from the games above: X has
// games 1, 3-9 (won 1 and 9, drew 3, lost 5 and 8; 4, 6 and 7 without a
// result), Y the same games the other way; the false mate claim and the
// false forfeit are X's, the false draw claim Y's; games 5 to 8 have
// claims that disagree.
TEST(RecordKeys, TheSummaryCountsEachGameOnce) {
    const ProgramRun run = RunOnRecords({"--comments=any", "--summary=csv"});
    ASSERT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.StandardOutput, ReadWholeFile(FixturePath("records/records.csv")));
}

// What tells a game saved twice from two games: besides the players, the
// round, the start and the moves, the site and date and, where a file
// has them, the UTC date and time and the site's own number of the game.
// Two lichess games of the same players and moves are two games; the same
// game exported twice is one.
TEST(RecordKeys, SitesDatesAndGameIdsTellGamesApart) {
    const auto game = [](const std::string& site, const std::string& time, const std::string& id) {
        return "[Event \"Rated Blitz game\"]\n[Site \"" + site + "\"]\n[Date \"2026.11.30\"]\n[White \"Carol\"]\n"
               "[Black \"Dave\"]\n[Result \"1-0\"]\n[UTCDate \"2026.11.30\"]\n[UTCTime \"" + time + "\"]\n"
               "[GameId \"" + id + "\"]\n[Termination \"Normal\"]\n\n1. e4 { [%clk 0:03:00] } e5 { [%clk 0:03:00] } 1-0\n\n";
    };
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn",
                   game("https://lichess.org/abcdefgh", "12:00:00", "abcdefgh") +
                       game("https://lichess.org/ijklmnop", "12:05:00", "ijklmnop") +
                       game("https://lichess.org/abcdefgh", "12:00:00", "abcdefgh") +
                       game("https://lichess.org/abcdefgh", "12:00:01", "abcdefgh") +
                       game("https://lichess.org/abcdefgh", "12:00:00", "qrstuvwx"));
    for (const char* comments : {"--comments=any", "--comments=winboard"}) {
        const ProgramRun run = RunTarnwick({comments, "--json=-", "in.pgn", "out.res"}, directory);
        ASSERT_EQ(run.ExitStatus, 0);
        const std::vector<json> records = ParseJsonLines(run.StandardOutput);
        ASSERT_EQ(records.size(), 5u);
        const char* expected[] = {"null", "null", "1", "null", "null"};
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(Cell(records[i]["duplicate_of"]), expected[i]) << comments << " " << i + 1;
    }
}

// Every ply counts in the moves' key, whichever part of it (of eight
// plies, four, two or one) takes it: for each length up to 34 plies of
// knights going out and back, the game, the same game but for its last
// ply, and the game again; only the third is a duplicate. And which of
// the key's tags a game has counts, as well as their texts: a Site of "1"
// is not a Round of "1", an empty Round not a missing one.
TEST(RecordKeys, EachPlyAndEachTagOfTheKeyTellsGamesApart) {
    // Plies by their place in a cycle of four: out and back for each side.
    const char* const plies[4] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    const char* const others[4] = {"Nh3", "Nh6", "Ne5", "Ne4"};
    const auto game = [&](int length, bool otherLast, const std::string& tags) {
        std::string text = tags + "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n";
        for (int ply = 1; ply <= length; ++ply) {
            if (ply % 2 == 1) text += std::to_string((ply + 1) / 2) + ". ";
            text += (ply == length && otherLast ? others : plies)[(ply - 1) % 4];
            text += ' ';
        }
        return text + "*\n\n";
    };
    std::string games;
    std::vector<std::string> expected;
    for (int length = 1; length <= 34; ++length) {
        const int first = static_cast<int>(expected.size()) + 1;
        games += game(length, false, "") + game(length, true, "") + game(length, false, "");
        expected.insert(expected.end(), {"null", "null", std::to_string(first)});
    }
    const int first = static_cast<int>(expected.size()) + 1;
    for (const char* tags : {"[Round \"1\"]\n", "[Site \"1\"]\n", "[Round \"\"]\n", "[Round \"12\"]\n",
                             "[Round \"123\"]\n", "[Round \"1\"]\n[Site \"1\"]\n", "[Date \"1\"]\n"})
        games += game(4, false, tags);
    expected.insert(expected.end(), 7, "null");
    games += game(4, false, "[Round \"123\"]\n");
    expected.push_back(std::to_string(first + 4));

    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn", games);
    const ProgramRun run = RunTarnwick({"--duplicates", "--json=-", "in.pgn", "out.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0) << run.StandardError;
    const std::vector<json> records = ParseJsonLines(run.StandardOutput);
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(Cell(records[i]["duplicate_of"]), expected[i]) << "game " << i + 1;
}
