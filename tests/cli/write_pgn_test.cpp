// --write-pgn end to end: every fixture's games written, checked again.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

std::vector<nlohmann::json> Records(const std::string& path) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(ReadWholeFile(path));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) records.push_back(nlohmann::json::parse(line));
    return records;
}

// A file's games with what the checker may change taken out: the tags it
// adds or sets, every comment, every result token; the rest as words.
std::vector<std::string> UnchangedWords(const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("[Finding ") || line.starts_with("[ClaimedResult ") ||
            line.starts_with("[ClaimedComment ") || line.starts_with("[Result "))
            continue;
        kept += line + "\n";
    }
    kept = std::regex_replace(kept, std::regex(R"(\{[^}]*\})"), " ");
    std::vector<std::string> words;
    std::istringstream stream(kept);
    for (std::string word; stream >> word;)
        if (word != "1-0" && word != "0-1" && word != "1/2-1/2" && word != "*") words.push_back(word);
    return words;
}

std::vector<std::string> FixtureGames() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FixturePath("")))
        if (entry.path().extension() == ".pgn") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

// Each fixture's games written and read back by the checker: each game
// once, every result the analysis decides agreed by the Result tag and
// the result token, the analysed results as before, and the games the
// same but for the tags, results and comments the checker sets.
TEST(WritePgn, TheFixturesReadBackAgreeWithTheirClaims) {
    const std::string directory = MakeScratchDirectory();
    const std::vector<std::vector<std::string>> optionSets = {{}, {"--setup"}, {"--setup", "--comments=any"}};
    int checked = 0;
    for (const std::string& input : FixtureGames()) {
        for (const std::vector<std::string>& options : optionSets) {
            std::string label = input;
            for (const std::string& option : options) label += " " + option;
            std::filesystem::remove(directory + "/out.pgn");
            std::vector<std::string> first = options, second = options;
            first.insert(first.end(), {"--write-pgn=out.pgn", "--json=first.jsonl", input, "first.res", "-1"});
            ASSERT_EQ(RunTarnwick(first, directory).ExitStatus, 0) << label;
            second.insert(second.end(), {"--json=second.jsonl", "out.pgn", "second.res", "-1"});
            ASSERT_EQ(RunTarnwick(second, directory).ExitStatus, 0) << label;
            const std::vector<nlohmann::json> before = Records(directory + "/first.jsonl");
            const std::vector<nlohmann::json> after = Records(directory + "/second.jsonl");
            std::vector<nlohmann::json> once;
            for (const nlohmann::json& game : before)
                if (game["duplicate_of"].is_null()) once.push_back(game);
            ASSERT_EQ(after.size(), once.size()) << label;
            for (std::size_t i = 0; i < after.size(); ++i) {
                const nlohmann::json& game = after[i];
                const std::string analysed = game["analysed_result"];
                EXPECT_EQ(analysed, once[i]["analysed_result"]) << label << " game " << i + 1;
                if (analysed == "*") continue;
                EXPECT_EQ(game["movetext_result"], analysed) << label << " game " << i + 1;
                EXPECT_TRUE(game["header_result"].is_null() || game["header_result"] == analysed)
                    << label << " game " << i + 1;
            }
            if (once.size() == before.size()) {
                EXPECT_EQ(UnchangedWords(ReadWholeFile(directory + "/out.pgn")), UnchangedWords(ReadWholeFile(input)))
                    << label;
            }
            ++checked;
        }
    }
    EXPECT_GE(checked, 30);
}

TEST(WritePgn, SelectedGamesOnlyAndEachOnce) {
    const std::string directory = MakeScratchDirectory();
    const std::string games = ReadWholeFile(FixturePath("verdicts.pgn"));
    WriteWholeFile(directory + "/twice.pgn", games + games);
    ASSERT_EQ(RunTarnwick({"--write-pgn=all.pgn", "--json=all.jsonl", "twice.pgn", "r.res"}, directory).ExitStatus, 0);
    ASSERT_EQ(RunTarnwick({"--write-pgn=four.pgn", "--select=4", "twice.pgn", "r.res"}, directory).ExitStatus, 0);
    ASSERT_EQ(RunTarnwick({"--json=four.jsonl", "four.pgn", "r4.res"}, directory).ExitStatus, 0);
    std::size_t levelFour = 0, unique = 0;
    for (const nlohmann::json& game : Records(directory + "/all.jsonl")) {
        if (!game["duplicate_of"].is_null()) continue;
        ++unique;
        if (game["level"] == 4) ++levelFour;
    }
    const std::string all = ReadWholeFile(directory + "/all.pgn");
    EXPECT_EQ(Records(directory + "/four.jsonl").size(), levelFour);
    EXPECT_GT(levelFour, 0u);
    EXPECT_LT(levelFour, unique);
    // Every game of the file written is once there, with its Finding tag.
    std::size_t findings = 0;
    for (std::size_t at = all.find("\n[Finding \""); at != std::string::npos; at = all.find("\n[Finding \"", at + 1))
        ++findings;
    EXPECT_EQ(findings, unique);
}

TEST(WritePgn, TheFileIsSafeLikeEveryOutput) {
    const std::string directory = MakeScratchDirectory();
    const std::string games = ReadWholeFile(FixturePath("verdicts.pgn"));
    WriteWholeFile(directory + "/in.pgn", games);
    WriteWholeFile(directory + "/kept.pgn", games);
    // Never over a file of games, nor the input; nothing written then.
    for (const char* target : {"--write-pgn=kept.pgn", "--write-pgn=in.pgn"}) {
        const ProgramRun run = RunTarnwick({target, "in.pgn", "new.res"}, directory);
        EXPECT_EQ(run.ExitStatus, 1) << target;
        EXPECT_FALSE(FileExists(directory + "/new.res")) << target;
    }
    EXPECT_EQ(ReadWholeFile(directory + "/kept.pgn"), games);
    // A run that fails leaves no file.
    const ProgramRun failed = RunTarnwick({"--write-pgn=out.pgn", "missing.pgn", "r.res"}, directory);
    EXPECT_EQ(failed.ExitStatus, 1);
    EXPECT_FALSE(FileExists(directory + "/out.pgn"));
    // --select and --anchor need the outputs they choose for.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--select=4", "in.pgn", "r.res"},
                                                      std::vector<std::string>{"--anchor=x", "in.pgn", "r.res"}}) {
        const ProgramRun run = RunTarnwick(arguments, directory);
        EXPECT_EQ(run.ExitStatus, 2) << arguments[0];
        EXPECT_TRUE(run.StandardError.starts_with("tarnwick: option '--")) << run.StandardError;
    }
}
