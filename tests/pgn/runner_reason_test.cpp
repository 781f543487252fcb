#include <gtest/gtest.h>

#include <string>

#include "pgn/runner_reason.h"

// What a runner's last comment gives as the game's reason: the text after
// its last ", " (or the whole text), trimmed, unless that is an annotation.
TEST(RunnerReason, CommentsTable) {
    const std::pair<std::string, std::string> cases[] = {
        {"-1.46/9 0.4s, White mates", "White mates"},
        {"-0.60/8 0.008s, Black loses on time", "Black loses on time"},
        {"book, White makes an illegal move: d8a5", "White makes an illegal move: d8a5"},
        {"d=20, sd=40, mt=30699, tl=450202, wv=-9.24,, Black wins by adjudication: TCEC win rule",
         "Black wins by adjudication: TCEC win rule"},
        {"White resigns", "White resigns"},
        {"  Draw by adjudication: SyzygyTB  ", "Draw by adjudication: SyzygyTB"},
        {"Xboard adjudication: Checkmate", "Xboard adjudication: Checkmate"},
        {"a, b,", "b,"},
        // Annotations give none: scores, mate scores, clocks, "book",
        // key=value fields.
        {"+0.20/15 0.4s", ""},
        {"-M5/20 0.5s", ""},
        {"+M1/127 0.003s", ""},
        {"0.00/23 0.22s", ""},
        {"31/12 45ms", ""},
        {"M3/20 0.1s", ""},
        {" [%clk 0:03:00] ", ""},
        {"book", ""},
        {"+0.95/12 0.025s, tl=0.995s, n=6261, sd=14, pv=\"e2e4 e7e5\"", ""},
        {"mb=+0-1+0+0+0,", ""},
        {"R50=12,", ""},
        {"-6.31/11 0.005s White wins by adjudication", ""},
        {"", ""},
        {"   ", ""},
        // Not annotations: a word with "M" not before a digit, an "=" after
        // the first blank.
        {"Mate in two", "Mate in two"},
        {"Draw by 3-fold repetition = fair", "Draw by 3-fold repetition = fair"},
        {"Books close", "Books close"},
    };
    for (const auto& [comment, reason] : cases) EXPECT_EQ(ReasonOfComment(comment), reason) << comment;
}

TEST(RunnerReason, TerminationTable) {
    struct Case {
        const char* Value;
        ResultCode Result;
        const char* Reason;
    };
    const Case cases[] = {
        {"time forfeit", 1, "Black loses on time"},
        {"Time forfeit", 2, "White loses on time"},
        {"TIME FORFEIT", 0, ""},
        {"adjudication", 0, "adjudication"},
        {"Adjudication", 2, "adjudication"},
        {"illegal move", 2, "White makes an illegal move"},
        {"rules infraction", 1, "Black makes an illegal move"},
        {"Rules infraction", 3, ""},
        {"Normal", 1, ""},
        {"checkmate", 1, ""},
        {"abandoned", 2, ""},
        {"", 1, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ReasonOfTermination(test.Value, test.Result), test.Reason) << test.Value << " " << test.Result;
}
