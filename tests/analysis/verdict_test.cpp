/*
 * Runs whole games through Judge and compares verdict, level, text and kind with tables.
 * CheckTable walks a table, and ExpectedKind derives the kind from the row's text and result, so
 * the rows need no column for it. The first table holds claims of a win or an unfinished game, the
 * draw table claims of 0; the flags for insufficient material have a test of their own.
 */
#include <gtest/gtest.h>

#include "analysis/judge.h"

#include <string>
#include <utility>

namespace {

struct VerdictCase {
    const char* Fen;
    const char* Tokens;
    // Becomes the movetext result; Judge leaves the header result as the reset made it.
    ResultCode Claimed;
    const char* Comment;
    ResultCode Verdict;
    int Level;
    const char* Text;
};

// The kind each text of the analysis goes with: the first row whose text
// begins the analysis text. An unfinished game is that, whatever its
// comment says, unless the claim was a draw nothing bears out.
FindingKind ExpectedKind(const std::string& text, ResultCode verdict) {
    // Tested first because the text may go on with another finding, as in "illegal move 4. Kd9
    // insufficient material on both sides".
    if (text.starts_with("illegal move ")) return FINDING_ILLEGAL_MOVE;
    // Must come before the table: "white resigns" with a result of 3 is an unfinished game, not a
    // resignation.
    if (verdict == 3) return text == "no draw found" ? FINDING_FALSE_DRAW_CLAIM : FINDING_UNFINISHED;
    // The entries are beginnings, cut short where variants differ: "three repetition" matches both
    // "three repetitions" and "three repetition after next move 4... Ng8".
    const std::pair<const char*, FindingKind> kinds[] = {
        {"white mates", FINDING_MATE},
        {"black mates", FINDING_MATE},
        {"stalemate", FINDING_STALEMATE},
        {"white resigns", FINDING_RESIGNATION},
        {"black resigns", FINDING_RESIGNATION},
        {"win on time", FINDING_TIME},
        {"awarded", FINDING_ADJUDICATION},
        {"unknown reason", FINDING_UNKNOWN_REASON},
        {"insufficient material", FINDING_INSUFFICIENT_MATERIAL},
        {"white has insufficient", FINDING_INSUFFICIENT_MATERIAL},
        {"black has insufficient", FINDING_INSUFFICIENT_MATERIAL},
        {"practically insufficient", FINDING_INSUFFICIENT_MATERIAL},
        {"blocked position", FINDING_BLOCKED_POSITION},
        {"fifty moves rule", FINDING_FIFTY_MOVES},
        {"three repetition", FINDING_REPETITION},
        {"agreement?", FINDING_AGREEMENT},
    };
    for (const auto& [start, kind] : kinds)
        if (text.starts_with(start)) return kind;
    // ADD_FAILURE marks the test as failed but does not leave the function, so a kind must still
    // be returned.
    ADD_FAILURE() << "no kind for " << text;
    return FINDING_KIND_COUNT;
}

void CheckTable(const VerdictCase* begin, const VerdictCase* end) {
    for (const VerdictCase* test = begin; test != end; ++test) {
        const Judgement judgement = Judge(test->Fen, test->Tokens, test->Claimed, test->Comment);
        const std::string label = std::string(test->Fen) + " | " + test->Tokens + " | " + test->Comment;
        EXPECT_EQ(judgement.Verdict, test->Verdict) << label;
        EXPECT_EQ(judgement.Level, test->Level) << label;
        EXPECT_EQ(judgement.Text, test->Text) << label;
        // Worked out from the expected text, not the judged one, so a wrong text cannot bring a
        // matching wrong kind with it.
        EXPECT_EQ(judgement.Kind, ExpectedKind(test->Text, test->Verdict)) << label;
        // Both are taken after the tokens are played, so they agree only if the analysis puts back
        // any move it tried on the board.
        EXPECT_EQ(judgement.FenAfter, judgement.FenBefore) << label;
    }
}

}  // namespace

TEST(AnalyseGame, OutcomesTable) {
    // An illegal move loses for the side that made it: Ke3 is ply 3, White's, so the result is 2;
    // Kxb5 is ply 10, Black's, so it is shown as 5... and gives 1. Where the other side has
    // insufficient material the result is 0. Mate on the board outranks the claim and the comment.
    // Case matters in a resignation: "Black Resigns" is left as an unknown reason.
    const VerdictCase cases[] = {
        {"", "f3 e5 g4 Qh4#", 1, "", 2, 0, "black mates"},
        {"", "f3 e5 g4 Qh4# Kf2", 1, "{White mates}", 2, 0, "black mates"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - -", "Ra8", 2, "", 1, 0, "white mates"},
        {"7k/8/5K2/6Q1/8/8/8/8 w - -", "Qg6", 1, "", 0, 0, "stalemate"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - -", "Nc3", 1, "", 0, 0, "insufficient material on both sides"},
        // White's illegal 7th ply; bishops on the same colour.
        {"5b2/4k3/8/8/8/8/8/2B1K3 w - -", "Kd2 Kd7 Kd3 Kd6 Kd4 Ke6 Kd9", 1, "", 0, 1,
         "illegal move 4. Kd9 insufficient material on both sides"},
        {"3qk3/8/8/8/8/8/8/1N2K3 w - -", "Nc3", 1, "{White wins on time}", 0, 0, "white has insufficient material"},
        {"1n2k3/8/8/8/8/8/8/3QK3 b - -", "Nc6", 2, "{Black wins on time}", 0, 0, "black has insufficient material"},
        // Black's illegal move against a bare white king.
        {"4k3/4p3/8/8/8/8/8/4K3 w - -", "Kd1 Ke6", 2, "", 0, 1, "illegal move 1... Ke6 white has insufficient material"},
        {"8/8/1k6/p1p1p1p1/P1P1P1P1/8/5K2/8 w - -", "Ke2", 1, "{White wins}", 0, 0, "blocked position"},
        {"", "e4 e5 Ke3", 1, "", 2, 1, "illegal move 2. Ke3 "},
        {"", "e4 e5 Nf3 Ke7 Bb5 Kd6 Nc3 Kc5 Qe2 Kxb5", 1, "", 1, 1, "illegal move 5... Kxb5 "},
        {"", "e4 e5", 2, "{White resigns}", 2, 0, "white resigns"},
        {"", "e4 e5", 1, "{Black resigns}", 1, 0, "black resigns"},
        {"", "e4 e5", 3, "{White resigns}", 3, 0, "white resigns"},
        {"", "e4 e5", 1, "{Black Resigns}", 1, 0, "unknown reason"},
        {"", "e4 e5", 1, "{Black loses on time}", 1, 1, "win on time(QRRBBNN8:qrrbbnn8)"},
        {"", "e4 e5", 1, "{Black loses on time, awarded}", 1, 1, "awarded??"},
        {"", "e4 e5", 2, "{adjudication: awarded}", 2, 1, "awarded??"},
        {"", "e4 e5", 1, "", 1, 0, "unknown reason"},
        {"", "e4 e5", 3, "", 3, 0, "unknown reason"},
    };
    CheckTable(std::begin(cases), std::end(cases));
}

TEST(AnalyseGame, InsufficientFlags) {
    // A draw by material sets both flags, though CannotMate by itself answers false for White with
    // a lone knight against a bare king.
    Judgement judgement = Judge("4k3/8/8/8/8/8/8/1N2K3 w - -", "Nc3", 1);
    EXPECT_TRUE(judgement.WhiteInsufficient);
    EXPECT_TRUE(judgement.BlackInsufficient);
    // The queen can still mate, so only the side with the knight is flagged.
    judgement = Judge("3qk3/8/8/8/8/8/8/1N2K3 w - -", "Nc3", 2);
    EXPECT_TRUE(judgement.WhiteInsufficient);
    EXPECT_FALSE(judgement.BlackInsufficient);
    judgement = Judge("", "f3 e5 g4 Qh4#", 2);
    EXPECT_FALSE(judgement.WhiteInsufficient);
}

TEST(DrawClaimVerdict, OutcomesTable) {
    // A clock of 99 needs one quiet ply to reach the hundred, a clock of 92 needs eight. The start
    // position counts as the first occurrence, so two round trips of the knights make three. At 99
    // with Black to move, a bare king has only quiet moves, hence "after any move" and level 2;
    // with a pawn on h7 a pawn move would reset the clock, hence "after quiet move" and level 3.
    // "Draw Agreed" with a capital A is not taken as an agreement, and the claim falls to 3.
    const VerdictCase cases[] = {
        {"7k/8/8/8/8/8/R7/K7 w - - 99", "Ra3", 0, "", 0, 0, "fifty moves rule"},
        // Fifty moves wins over a repetition and an agreement.
        {"7k/8/8/8/8/8/R7/K7 w - - 92", "Ra3 Kg8 Ra2 Kh8 Ra3 Kg8 Ra2 Kh8", 0, "{agreed}", 0, 0, "fifty moves rule"},
        {"", "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8", 0, "{agreed}", 0, 0, "three repetitions"},
        {"", "e4 e5", 0, "{Draw agreed}", 0, 2, "agreement?"},
        {"", "e4 e5", 0, "{Draw Agreed}", 3, 4, "no draw found"},
        {"", "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8 Nc3", 0, "", 0, 2,
         "three repetitions one ply before after 4... Ng8"},
        // The hundredth quiet ply, then a capture.
        {"7k/8/8/8/8/r7/R7/K7 w - - 99", "Kb1 Rxa2", 0, "", 0, 3, "fifty moves rule one ply before after 1. Kb1"},
        {"7k/7p/8/8/8/8/R7/K7 b - - 99", "", 0, "", 0, 3, "fifty moves rule after quiet move"},
        {"7k/8/8/8/8/8/R7/K7 b - - 99", "", 0, "", 0, 2, "fifty moves rule after any move"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 99", "", 0, "", 0, 2,
         "fifty moves rule after any move,but white could mate with a1a8"},
        {"", "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1", 0, "", 0, 3, "three repetition after next move 4... Ng8"},
        {"2n1k3/8/8/8/8/8/8/4KB2 w - -", "Bc4", 0, "", 0, 2, "practically insufficient material"},
        {"4k3/8/8/8/8/8/8/4K1NN w - -", "Kd2", 0, "", 0, 2, "practically insufficient material"},
        {"4k3/8/8/8/8/8/4P3/R3K3 w - -", "Kd2", 0, "", 0, 2, "awarded to white(black has no material)??"},
        {"r3k3/4p3/8/8/8/8/8/4K3 w - -", "Kd2", 0, "", 0, 2, "awarded to black(white has no material)??"},
        {"", "e4 e5", 0, "{adjudication}", 0, 2, "awarded(adjudicated)??"},
        {"", "e4 e5", 0, "{draw awarded}", 0, 2, "awarded(adjudicated)??"},
        {"", "e4", 0, "", 3, 4, "no draw found"},
    };
    CheckTable(std::begin(cases), std::end(cases));
}
