// --fail-on: a run that finds a game at or above a level, or of a named
// finding, ends with status 3 once it has written every output as usual.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using json = nlohmann::json;

struct Game {
    int Level;
    std::string Finding;
};

// Each game's level and finding, as the JSON record of a plain run has them.
std::vector<Game> GamesOf(const std::string& directory) {
    const ProgramRun run = RunTarnwick({"in.pgn", "plain.res", "--json=-"}, directory);
    EXPECT_EQ(run.ExitStatus, 0);
    std::vector<Game> games;
    std::istringstream lines(run.StandardOutput);
    for (std::string line; std::getline(lines, line);) {
        const json record = json::parse(line);
        games.push_back({record["level"].get<int>(), record["finding"].get<std::string>()});
    }
    return games;
}

}  // namespace

TEST(FailOn, EachLevelAndFindingAgainstTheGamesFound) {
    for (const char* fixture : {"worked_example/games.pgn", "summary/seven_games.pgn", "verdicts.pgn"}) {
        const std::string directory = MakeScratchDirectory();
        WriteWholeFile(directory + "/in.pgn", ReadWholeFile(FixturePath(fixture)));
        const std::vector<Game> games = GamesOf(directory);
        const std::string plain = ReadWholeFile(directory + "/plain.res");
        const auto expected = [&](auto matches) {
            for (const Game& game : games)
                if (matches(game)) return 3;
            return 0;
        };
        struct Case {
            std::string What;
            int Status;
        };
        std::vector<Case> cases;
        for (int level = 0; level <= 4; ++level)
            cases.push_back({std::to_string(level), expected([&](const Game& g) { return g.Level >= level; })});
        for (const char* finding : {"illegal_move", "false_mate_claim", "mate", "time", "stalemate"})
            cases.push_back({finding, expected([&](const Game& g) { return g.Finding == finding; })});
        cases.push_back({"illegal_move,false_mate_claim", expected([](const Game& g) {
                             return g.Finding == "illegal_move" || g.Finding == "false_mate_claim";
                         })});
        cases.push_back({"false_claim", expected([](const Game& g) { return g.Finding.starts_with("false_"); })});
        for (const Case& test : cases) {
            const ProgramRun run = RunTarnwick({"--fail-on", test.What, "in.pgn", "out.res"}, directory);
            EXPECT_EQ(run.ExitStatus, test.Status) << fixture << " " << test.What;
            EXPECT_EQ(run.StandardError, "") << fixture << " " << test.What;
            // The outputs are those of the run without the option.
            EXPECT_EQ(ReadWholeFile(directory + "/out.res"), "File: in.pgn" + plain.substr(plain.find("\r\n")));
        }
    }
    // Worked out by hand: the worked example's only game is a mate at
    // level 4 (its Result tag denies it); the seven games hold every level
    // but 2 and 3, no stalemate.
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn", ReadWholeFile(FixturePath("summary/seven_games.pgn")));
    for (const auto& [what, status] : std::vector<std::pair<std::string, int>>{
             {"4", 3}, {"stalemate", 0}, {"illegal_move", 3}, {"false_forfeit", 0}, {"stalemate,false_draw_claim", 3}})
        EXPECT_EQ(RunTarnwick({"--fail-on=" + what, "in.pgn", "out.res"}, directory).ExitStatus, status) << what;
}

TEST(FailOn, AFailedRunIsStatusOneAndABadValueTwo) {
    const std::string directory = MakeScratchDirectory();
    WriteWholeFile(directory + "/in.pgn.gz", ReadWholeFile(FixturePath("compressed/report_rules.pgn.gz")).substr(0, 300));
    const ProgramRun cut = RunTarnwick({"--fail-on", "0", "in.pgn.gz", "out.res"}, directory);
    EXPECT_EQ(cut.ExitStatus, 1);
    for (const char* bad : {"5", "-1", "", "mates", "4,", "illegal move"}) {
        const ProgramRun run = RunTarnwick({"--fail-on", bad, FixturePath("verdicts.pgn"), "bad.res"}, directory);
        EXPECT_EQ(run.ExitStatus, 2) << bad;
        EXPECT_TRUE(run.StandardError.starts_with("tarnwick: option '--fail-on': bad value '" + std::string(bad) + "'"))
            << run.StandardError;
        EXPECT_FALSE(FileExists(directory + "/bad.res"));
    }
}
