#include <gtest/gtest.h>

#include <string>

#include "pgn/runner_reason.h"

// What a runner's last comment gives as the game's reason: the piece that
// holds a wording the table knows (from its beginning, scores and clocks
// left out, to the end), and its kind; else the text after its last ", "
// (or the whole text), trimmed, unless that is an annotation.
TEST(RunnerReason, CommentsTable) {
    struct Case {
        std::string Comment;
        ReasonKind Kind;
        std::string Reason;
    };
    const Case cases[] = {
        {"-1.46/9 0.4s, White mates", REASON_MATE, "White mates"},
        {"-0.60/8 0.008s, Black loses on time", REASON_TIME, "Black loses on time"},
        {"book, White makes an illegal move: d8a5", REASON_ILLEGAL_MOVE, "White makes an illegal move: d8a5"},
        {"d=20, sd=40, mt=30699, tl=450202, wv=-9.24,, Black wins by adjudication: TCEC win rule", REASON_ADJUDICATION,
         "Black wins by adjudication: TCEC win rule"},
        {"White resigns", REASON_RESIGNATION, "White resigns"},
        {"  Draw by adjudication: SyzygyTB  ", REASON_ADJUDICATION, "Draw by adjudication: SyzygyTB"},
        {"Xboard adjudication: Checkmate", REASON_MATE, "Xboard adjudication: Checkmate"},
        {"Xboard adjudication: Stalemate", REASON_STALEMATE, "Xboard adjudication: Stalemate"},
        // XBoard's forfeit has ", " inside: the piece that names it runs on.
        {"Xboard: Forfeit due to invalid move: e1g1 (e1g1 via `0, `0) res=24", REASON_ILLEGAL_MOVE,
         "Xboard: Forfeit due to invalid move: e1g1 (e1g1 via `0, `0) res=24"},
        {"xboard exit (Clocks: 1, 1)", REASON_UNTERMINATED, "xboard exit (Clocks: 1, 1)"},
        // fastchess once wrote the reason after the score with no comma.
        {"-6.31/11 0.005s White wins by adjudication", REASON_ADJUDICATION, "White wins by adjudication"},
        {"+0.40/1 0.001s, White loses on time (12ms overrun)", REASON_TIME, "White loses on time (12ms overrun)"},
        {"Black disconnects", REASON_ABANDONED, "Black disconnects"},
        {"0.00/1 0s, White's connection stalls", REASON_ABANDONED, "White's connection stalls"},
        {"Draw by timeout", REASON_TIME, "Draw by timeout"},
        {"Black wins on time but bare king", REASON_TIME, "Black wins on time but bare king"},
        {"Draw by insufficient mating material", REASON_INSUFFICIENT_MATERIAL, "Draw by insufficient mating material"},
        {"Draw by fifty move rule", REASON_FIFTY_MOVES, "Draw by fifty move rule"},
        {"Draw claim: 50-move rule", REASON_FIFTY_MOVES, "Draw claim: 50-move rule"},
        {"False draw claim: '3-fold repetition'", REASON_ADJUDICATION, "False draw claim: '3-fold repetition'"},
        {"a, b,", REASON_OTHER, "b,"},
        // Annotations give none: scores, mate scores, clocks, "book",
        // key=value fields.
        {"+0.20/15 0.4s", REASON_NONE, ""},
        {"-M5/20 0.5s", REASON_NONE, ""},
        {"+M1/127 0.003s", REASON_NONE, ""},
        {"0.00/23 0.22s", REASON_NONE, ""},
        {"31/12 45ms", REASON_NONE, ""},
        {"M3/20 0.1s", REASON_NONE, ""},
        {" [%clk 0:03:00] ", REASON_NONE, ""},
        {"book", REASON_NONE, ""},
        {"+0.95/12 0.025s, tl=0.995s, n=6261, sd=14, pv=\"e2e4 e7e5\"", REASON_NONE, ""},
        {"mb=+0-1+0+0+0,", REASON_NONE, ""},
        {"R50=12,", REASON_NONE, ""},
        {"", REASON_NONE, ""},
        {"   ", REASON_NONE, ""},
        // Not annotations: a word with "M" not before a digit, an "=" after
        // the first blank.
        {"Mate in two", REASON_OTHER, "Mate in two"},
        {"Draw by 3-fold repetition = fair", REASON_REPETITION, "Draw by 3-fold repetition = fair"},
        {"Books close", REASON_OTHER, "Books close"},
    };
    for (const Case& test : cases) {
        const GivenReason reason = ReasonOfComment(test.Comment);
        EXPECT_EQ(reason.Kind, test.Kind) << test.Comment;
        EXPECT_EQ(reason.Text, test.Reason) << test.Comment;
    }
}

// What a Termination tag gives, in the runners' wording with the sides of
// the result token; free text (chess.com, older GUIs) too.
TEST(RunnerReason, TerminationTable) {
    struct Case {
        const char* Value;
        ResultCode Result;
        ReasonKind Kind;
        const char* Reason;
    };
    const Case cases[] = {
        {"time forfeit", 1, REASON_TIME, "Black loses on time"},
        {"Time forfeit", 2, REASON_TIME, "White loses on time"},
        {"TIME FORFEIT", 0, REASON_TIME, "Draw by timeout"},
        {"adjudication", 0, REASON_ADJUDICATION, "adjudication"},
        {"Adjudication", 2, REASON_ADJUDICATION, "adjudication"},
        {"GUI adjudication", 1, REASON_ADJUDICATION, "adjudication"},
        {"User adjudication", 0, REASON_ADJUDICATION, "adjudication"},
        {"TCEC win rule", 2, REASON_ADJUDICATION, "adjudication"},
        {"illegal move", 2, REASON_ILLEGAL_MOVE, "White makes an illegal move"},
        {"rules infraction", 1, REASON_ILLEGAL_MOVE, "Black makes an illegal move"},
        {"Rules infraction", 3, REASON_NONE, ""},
        {"Normal", 1, REASON_NORMAL, ""},
        {"Unterminated", 3, REASON_UNTERMINATED, ""},
        {"checkmate", 1, REASON_MATE, "White mates"},
        {"50 moves rule", 0, REASON_FIFTY_MOVES, "Draw by fifty moves rule"},
        {"abandoned", 2, REASON_ABANDONED, "White abandons the game"},
        {"stalled connection", 1, REASON_ABANDONED, "Black abandons the game"},
        {"White loses on time", 2, REASON_TIME, "White loses on time"},
        {"3-fold repetition", 0, REASON_REPETITION, "Draw by 3-fold repetition"},
        {"Carlsen won by resignation", 1, REASON_RESIGNATION, "Black resigns"},
        {"Nakamura won on time", 2, REASON_TIME, "White loses on time"},
        {"So won by checkmate", 1, REASON_MATE, "White mates"},
        {"Caruana won - game abandoned", 2, REASON_ABANDONED, "White abandons the game"},
        {"Game drawn by agreement", 0, REASON_AGREEMENT, "Draw by agreement"},
        {"Game drawn by repetition", 0, REASON_REPETITION, "Draw by 3-fold repetition"},
        {"Game drawn by stalemate", 0, REASON_STALEMATE, "Draw by stalemate"},
        {"Game drawn by insufficient material", 0, REASON_INSUFFICIENT_MATERIAL, "Draw by insufficient mating material"},
        {"Game drawn by timeout vs insufficient material", 0, REASON_TIME, "Draw by timeout"},
        {"Game drawn by 50-move rule", 0, REASON_FIFTY_MOVES, "Draw by fifty moves rule"},
        // A draw's wording with a decisive result says nothing to go by.
        {"Game drawn by agreement", 1, REASON_AGREEMENT, "White wins by agreement"},
        {"Game drawn by stalemate", 1, REASON_NONE, ""},
        {"", 1, REASON_NONE, ""},
        {"death", 1, REASON_NONE, ""},
    };
    for (const Case& test : cases) {
        const TagReason reason = ReasonOfTermination(test.Value, test.Result);
        EXPECT_EQ(reason.Kind, test.Kind) << test.Value << " " << test.Result;
        EXPECT_EQ(reason.Text, test.Reason) << test.Value << " " << test.Result;
    }
}
