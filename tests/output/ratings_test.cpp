#include <gtest/gtest.h>

#include <string>

#include "support/banner.h"
#include "support/run_program.h"

// Two players, two starts each played twice with the colours reversed
// (pairs.pgn): Alpha wins game 1, game 2 is drawn, Beta wins game 3, and
// game 4's "White mates" has no mate on the board, so the analysis gives
// it to Alpha while its tag gives it to Beta. By the analysis Alpha has
// 2 won, 1 drawn, 1 lost (s = 0.625, 400 log10(5/3) = 88.74 Elo; LOS
// 0.5 + 0.5 erf(1/sqrt 6) = 0.7181); the pairs are 1.5 and 1 points
// (counts 2 and 3 of half points; the pentanomial interval 136.27); the
// rating list splits 88.74 about the mean, its interval 1.96 /
// (2 sqrt(C^2 * 4 * 0.625 * 0.375)) = 175.82 with C = ln 10 / 400. By
// the tags all of it the other way; the false claim was worth 88.74 to
// Alpha. An interval that reaches past a score of 0 or 1 is empty.
TEST(Ratings, AMatchOfGamePairsWorkedOutByHand) {
    const std::string directory = MakeScratchDirectory();
    const std::string expected = ReadWholeFile(FixturePath("ratings/pairs.csv"));
    const ProgramRun csv = RunTarnwick({"--setup", "--ratings=csv", FixturePath("ratings/pairs.pgn"), "a.res"}, directory);
    ASSERT_EQ(csv.ExitStatus, 0);
    EXPECT_EQ(csv.StandardOutput, expected);
    EXPECT_EQ(csv.StandardError, BANNER);

    // The same games twice and an unfinished game: each counts once, "*" not at all.
    const std::string games = ReadWholeFile(FixturePath("ratings/pairs.pgn"));
    WriteWholeFile(directory + "/twice.pgn", games + games +
                                                 "[White \"Alpha\"]\n[Black \"Beta\"]\n[Result \"*\"]\n\n1. e4 *\n\n");
    const ProgramRun twice = RunTarnwick({"--setup", "--ratings=csv", "twice.pgn", "b.res"}, directory);
    EXPECT_EQ(twice.StandardOutput, expected);

    // The tables for people after the summary's, where the summary goes.
    const ProgramRun table =
        RunTarnwick({"--setup", "--summary", "--ratings", FixturePath("ratings/pairs.pgn"), "c.res"}, directory);
    const std::string& out = table.StandardOutput;
    const std::size_t summary = out.find("finding"), pairs = out.find("\nPairs: "), list = out.find("\nRating list");
    ASSERT_NE(pairs, std::string::npos);
    EXPECT_LT(summary, pairs);
    EXPECT_NE(out.find("\nAlpha   Beta          4    2      1     1  0.625  88.7    -   71.8     25.0      4    1"
                       "      1     2  0.375  -88.7    -   28.2     25.0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nAlpha   Beta          2  0    0  1    1  0  88.7  136.3      2  1    0  0    1  0  -88.7    -\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nAlpha       4   44.4  175.8      4  -44.4  175.8           88.7\n", list), std::string::npos)
        << out;
}

TEST(Ratings, ThePageShowsThemOnlyWhenAsked) {
    const std::string directory = MakeScratchDirectory();
    const std::string input = FixturePath("ratings/pairs.pgn");
    ASSERT_EQ(RunTarnwick({"--setup", "--html=plain.html", input, "a.res"}, directory).ExitStatus, 0);
    ASSERT_EQ(RunTarnwick({"--setup", "--ratings", "--html=rated.html", input, "b.res"}, directory).ExitStatus, 0);
    const std::string plain = ReadWholeFile(directory + "/plain.html"), rated = ReadWholeFile(directory + "/rated.html");
    EXPECT_EQ(plain.find("Rating list"), std::string::npos);
    EXPECT_NE(rated.find("<caption>Rating list (maximum likelihood, each group&#39;s mean 0)"), std::string::npos);
    EXPECT_NE(rated.find("<td>Alpha</td><td class=\"n\">4</td><td class=\"n\">44.4</td>"), std::string::npos);
}

TEST(Ratings, AnAnchorHoldsItsPlayerAtZero) {
    const ProgramRun run = RunTarnwick(
        {"--setup", "--ratings=csv", "--anchor=Beta", FixturePath("ratings/pairs.pgn"), "a.res"}, MakeScratchDirectory());
    EXPECT_NE(run.StandardOutput.find("\r\nanalysis,Alpha,,4,2,1,1,0.6250,88.74,351.65,"), std::string::npos)
        << run.StandardOutput;
    EXPECT_NE(run.StandardOutput.find("\r\nanalysis,Beta,,4,1,1,2,0.3750,0.00,0.00,"), std::string::npos);
    // A name no game has: the mean, and the table says why.
    const ProgramRun missing = RunTarnwick(
        {"--setup", "--ratings", "--anchor=Nobody", FixturePath("ratings/pairs.pgn"), "a.res"}, MakeScratchDirectory());
    EXPECT_NE(missing.StandardOutput.find("\nRating list (maximum likelihood, each group's mean 0: no player Nobody)"),
              std::string::npos)
        << missing.StandardOutput;
}
