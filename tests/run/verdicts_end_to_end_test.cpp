/*
 * Runs the built program on PGN files and checks the report it writes. The first test cuts the
 * report into one string per game with VerdictLines and compares them as a map, so a missing,
 * extra or altered game fails it. The second builds a game of 1100 plies by shuttling knights and
 * checks both ends of its listing. Each test writes to its own scratch directory and reads the
 * report only after the program has ended with status 0.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run_program.h"

namespace {

// Each game block's claimed-result, level and analysed-result lines, by
// game number.
std::map<int, std::string> VerdictLines(const std::string& report) {
    // The walk relies on the markers standing in this order in each block: Game, Result, Final
    // position, Analyze result. If a number occurs twice, the later block replaces the earlier.
    std::map<int, std::string> lines;
    std::size_t at = 0;
    while ((at = report.find("\r\nGame ", at)) != std::string::npos) {
        // The marker is seven characters long, CR and LF included, so the number starts at at + 7;
        // stoi stops at the first character that is no digit.
        const int number = std::stoi(report.substr(at + 7));
        const std::size_t result = report.find("\r\nResult  :", at);
        const std::size_t end = report.find("\r\nFinal position:", result);
        const std::size_t analysed = report.find("\r\nAnalyze result:", end);
        // Searched from beyond the marker's own CR LF, which would otherwise be found again.
        const std::size_t analysedEnd = report.find("\r\n", analysed + 2);
        // The + 2 and - 2 drop the line ends around each piece; the one between the result and
        // level lines stays in the string.
        lines[number] = report.substr(result + 2, end - result - 2) + " | " +
                        report.substr(analysed + 2, analysedEnd - analysed - 2);
        // Stops on the line end, not after it, since the next marker begins with one.
        at = analysedEnd;
    }
    return lines;
}

}  // namespace

TEST(EndToEnd, VerdictsOfShortGames) {
    const std::string report = MakeScratchDirectory() + "/verdicts.res";
    // The input is found by its bare name in the fixtures directory, while the report goes to the
    // scratch directory, so the fixtures stay unchanged.
    const ProgramRun run = RunTarnwick({"verdicts.pgn", report, "-1"}, TARNWICK_FIXTURES);
    ASSERT_EQ(run.ExitStatus, 0);
    // Level 4 stands at the entries whose analysed result differs from the claimed one: 2, 5, 20
    // and 21. In the others the two agree and the level is 0 to 3.
    const std::map<int, std::string> expected = {
        {1, "Result  :1-0 {White mates}\r\nWarning level :0 | Analyze result:1-0 {white mates}"},
        {2, "Result  :1-0 {White mates}\r\nWarning level :4 | Analyze result:0-1 {black mates}"},
        {3, "Result  :1/2-1/2 {Stalemate}\r\nWarning level :0 | Analyze result:1/2-1/2 {stalemate}"},
        {4, "Result  :0-1 \r\nWarning level :0 | Analyze result:0-1 {black mates}"},
        {5, "Result  :1-0 \r\nWarning level :4 | Analyze result:0-1 {illegal move 2. Ke3 }"},
        {6, "Result  :0-1 {White resigns}\r\nWarning level :0 | Analyze result:0-1 {white resigns}"},
        {7, "Result  :1-0 {Black loses on time}\r\nWarning level :1 | "
            "Analyze result:1-0 {win on time(QRRBBNN8:qrrbbnn8)}"},
        {8, "Result  :1-0 {Black loses on time, game awarded}\r\nWarning level :1 | Analyze result:1-0 {awarded??}"},
        {9, "Result  :0-1 {Black awarded the game}\r\nWarning level :1 | Analyze result:0-1 {awarded??}"},
        {10, "Result  :1-0 \r\nWarning level :0 | Analyze result:1-0 {unknown reason}"},
        {11, "Result  :* {White resigns}\r\nWarning level :0 | Analyze result:* {white resigns}"},
        {12, "Result  :1/2-1/2 {3-fold repetition}\r\nWarning level :0 | Analyze result:1/2-1/2 {three repetitions}"},
        {13, "Result  :1/2-1/2 {Draw agreed}\r\nWarning level :2 | Analyze result:1/2-1/2 {agreement?}"},
        {14, "Result  :1/2-1/2 \r\nWarning level :2 | "
             "Analyze result:1/2-1/2 {three repetitions one ply before after 4... Ng8}"},
        {15, "Result  :1/2-1/2 \r\nWarning level :3 | "
             "Analyze result:1/2-1/2 {three repetition after next move 4... Ng8}"},
        {16, "Result  :1/2-1/2 {Draw by fifty move rule}\r\nWarning level :0 | "
             "Analyze result:1/2-1/2 {fifty moves rule}"},
        {17, "Result  :1/2-1/2 \r\nWarning level :3 | "
             "Analyze result:1/2-1/2 {fifty moves rule one ply before after 51... Ng8}"},
        // At clock 99 the position already stands for the third time.
        {18, "Result  :1/2-1/2 \r\nWarning level :0 | Analyze result:1/2-1/2 {three repetitions}"},
        {19, "Result  :1/2-1/2 {adjudicated draw}\r\nWarning level :2 | "
             "Analyze result:1/2-1/2 {awarded(adjudicated)??}"},
        {20, "Result  :1/2-1/2 \r\nWarning level :4 | Analyze result:* {no draw found}"},
        {21, "Result  :1/2-1/2 \r\nWarning level :4 | Analyze result:* {no draw found}"},
        {22, "Result  :1-0 {White wins on time}\r\nWarning level :1 | "
             "Analyze result:1-0 {win on time(QRRBBNN8:qrrbbnn8)}"},
    };
    // A report that cannot be opened reads as empty, which gives an empty map and fails the
    // comparison.
    const std::string text = ReadWholeFile(report);
    EXPECT_EQ(VerdictLines(text), expected);
    // The decided game notes the draws it passed by, after its 102nd ply.
    EXPECT_NE(text.find("Analyze result:1-0 {win on time(QRRBBNN8:qrrbbnn8)}\r\n"
                        "!There was possible fifty moves rule draw claim first time after 51... Ng8\r\n"
                        "!There was possible three repetition rule draw claim last time after 51... Ng8\r\n"
                        "=============================================================================\r\n"
                        "22 warnings/errors found\r\n"),
              std::string::npos);
    // The search above would accept text after the count; this rules it out.
    EXPECT_TRUE(text.ends_with("22 warnings/errors found\r\n"));
}

TEST(EndToEnd, GamesLongerThanAThousandPliesAreListedInFull) {
    const std::string directory = MakeScratchDirectory();
    std::string movetext;
    const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    // Four plies bring both knights home, so after 1100, a multiple of four, the start position
    // stands again with White to move at move 551. With no pawn move or capture the halfmove clock
    // reaches 1100 too.
    for (int ply = 1; ply <= 1100; ++ply) {
        // Only White's plies carry a number: ply 1099 gives (1099 + 1) / 2 = 550.
        if (ply % 2 == 1) movetext += std::to_string((ply + 1) / 2) + ". ";
        movetext += std::string(cycle[(ply - 1) % 4]) + (ply % 10 == 0 ? "\n" : " ");
    }
    WriteWholeFile(directory + "/long.pgn", "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n" + movetext + "*\n");
    const ProgramRun run = RunTarnwick({"long.pgn", "long.res"}, directory);
    ASSERT_EQ(run.ExitStatus, 0);
    const std::string report = ReadWholeFile(directory + "/long.res");
    // 1101 plies. Each later line holds five move pairs of 13 characters
    // after the Black move that opens it, so "551." passes 70 and the "*"
    // stands alone. The draws passed by are noted since the game is
    // unfinished, and they raise its level to 1.
    EXPECT_TRUE(report.ends_with(
        "Nf6 546. Ng1 Ng8 547. Nf3 Nf6 548. Ng1 Ng8 549. Nf3 Nf6 550. Ng1 Ng8 551.\r\n"
        "* \r\n"
        "\r\n"
        "Result  :* \r\n"
        "Warning level :1\r\n"
        "Final position: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1100 551\r\n"
        "Analyze result:* {unknown reason}\r\n"
        "!There was possible fifty moves rule draw claim first time after 50... Ng8\r\n"
        "!There was possible three repetition rule draw claim last time after 550... Ng8\r\n"
        "=============================================================================\r\n"
        "1 warnings/errors found\r\n"));
    // The tail above shows the last moves; this shows that the listing opens at move 1.
    EXPECT_NE(report.find("\r\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 "), std::string::npos);
}
