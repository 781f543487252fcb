/*
 * Drives the last steps of judging a game from hand-filled fields, with no moves played. Each row
 * fills a GameRecord and a Verdict; SettleClaims then changes the verdict in place, and
 * SettleReport decides from the changed verdict whether the game is reported and at what level, so
 * the two must run in that order. MostReportedLevel is held against the same rows.
 */
#include <gtest/gtest.h>

#include "analysis/settle.h"
#include "common/game_record.h"
#include "engine/position.h"

// The claims' last word on a game, from the fields the analysis left.
TEST(SettleClaims, RulesTable) {
    struct Case {
        // 1 is a win for White, 2 a win for Black, 0 a draw and 3 an unfinished game.
        ResultCode Header, Movetext, Analysed;
        const char* Comment;
        const char* AnalysisText;
        FindingKind Kind;
        int Level;
        // Zero stands for no such ply. A claim ply of 40 brings the level to 1 from either side:
        // black mates against a claimed 1 settles at 4 without it and at 1 with it, while an
        // unknown reason goes from 0 to 1. A drawn game stays at 0.
        int IllegalPly, ClaimPly;
        bool WhiteInsufficient, BlackInsufficient;
        // Expected:
        ResultCode SettledResult;
        const char* SettledText;
        // The level left in the verdict, which can differ from the one the report shows.
        int SettledLevel;
        // Not a matter of the level alone: a game with result 3 throughout, and one whose header 0
        // differs from its movetext 1, are both reported with a settled level of 0.
        bool Reported;
    };
    // A mate claimed for White that is not on the board turns 1 into 2, the win going to the other
    // side; if Black has insufficient material it becomes 0 and the text says why. A result of 3
    // stays 3. The mate comment changes nothing where the analysis found another ending, such as a
    // stalemate, an illegal move or an award.
    const Case cases[] = {
        {1, 1, 1, "{Black resigns}", "black resigns", FINDING_RESIGNATION, 0, 0, 0, false, false, 1, "black resigns", 0, false},
        {1, 1, 1, "", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, false, 1, "unknown reason", 0, false},
        {1, 1, 2, "", "black mates", FINDING_MATE, 0, 0, 0, false, false, 2, "black mates", 4, true},
        {3, 3, 3, "", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, false, 3, "unknown reason", 0, true},
        {0, 1, 1, "", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, false, 1, "unknown reason", 0, true},
        {1, 1, 1, "", "win on time(Q:q)", FINDING_TIME, 1, 0, 0, false, false, 1, "win on time(Q:q)", 1, true},
        // Mates named in the comment but not on the board.
        {1, 1, 1, "{White mates}", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, false, 2, "no mate on board", 0, true},
        {2, 2, 2, "{Black Mates}", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, false, 1, "no mate on board", 0, true},
        {1, 1, 1, "{White mates}", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, true, 0,
         "no mate on board,but black has insuff.material", 0, true},
        {2, 2, 2, "{Black mates}", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, true, false, 0,
         "no mate on board,but white has insuff.material", 0, true},
        {3, 3, 3, "{White mates}", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, false, 3, "no mate on board", 0, true},
        {1, 1, 1, "{White mates, awarded}", "awarded??", FINDING_ADJUDICATION, 1, 0, 0, false, false, 1, "awarded??", 1, true},
        {1, 1, 1, "{White mates}", "white mates", FINDING_MATE, 0, 0, 0, false, false, 1, "white mates", 0, false},
        {0, 0, 0, "{White mates}", "stalemate", FINDING_STALEMATE, 0, 0, 0, false, false, 0, "stalemate", 0, false},
        {1, 1, 1, "{White mates}", "white has insufficient material", FINDING_INSUFFICIENT_MATERIAL, 0, 0, 0, true, false, 1,
         "white has insufficient material", 0, false},
        {2, 2, 2, "{White mates}", "illegal move 1. Ke3 ", FINDING_ILLEGAL_MOVE, 1, 1, 0, false, false, 2, "illegal move 1. Ke3 ", 1, true},
        {1, 1, 1, "{White mates}", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 0, false, false, 2, "no mate on board", 0, true},
        // Claimable draws in a decided game lower or raise the level to 1.
        {1, 1, 1, "", "unknown reason", FINDING_UNKNOWN_REASON, 0, 0, 40, false, false, 1, "unknown reason", 1, true},
        // (The level 4 that a header disagreeing with the verdict brings is
        // set later, when the block is written.)
        {1, 1, 2, "", "black mates", FINDING_MATE, 0, 0, 40, false, false, 2, "black mates", 1, true},
        {0, 0, 0, "", "three repetitions", FINDING_REPETITION, 0, 0, 40, false, false, 0, "three repetitions", 0, false},
    };
    for (const Case& test : cases) {
        GameRecord game;
        ResetGameRecord(game);
        game.HeaderResult = test.Header;
        game.MovetextResult = test.Movetext;
        StoreText(game.ResultComment, test.Comment);
        game.IllegalPly = test.IllegalPly;
        game.RepetitionClaimPly = test.ClaimPly;
        Verdict verdict{};
        verdict.Analysed = test.Analysed;
        verdict.Kind = test.Kind;
        StoreText(verdict.AnalysisText, test.AnalysisText);
        verdict.Level = static_cast<std::int16_t>(test.Level);
        // Starts as no side, so a row that ends with a side set got it from SettleClaims.
        verdict.FalseClaimBy = NO_SIDE;
        verdict.WhiteInsufficient = test.WhiteInsufficient;
        verdict.BlackInsufficient = test.BlackInsufficient;
        SettleClaims(game, verdict);
        const Settlement settled = SettleReport(game.HeaderResult, game.MovetextResult, verdict, 0);
        const std::string label = std::string(test.Comment) + " / " + test.AnalysisText;
        EXPECT_EQ(verdict.Analysed, test.SettledResult) << label;
        EXPECT_EQ(TextView(verdict.AnalysisText), test.SettledText) << label;
        EXPECT_EQ(verdict.Level, test.SettledLevel) << label;
        EXPECT_EQ(settled.Reported, test.Reported) << label;
        // A reported game whose Result tag disagrees with the verdict shows level 4.
        const bool disagrees = settled.Reported && test.Header != verdict.Analysed;
        // Where White mates is claimed with no mate and Black has material, header 1 against a
        // settled 2 shows 4, while verdict.Level stays 0.
        EXPECT_EQ(settled.Level, disagrees ? 4 : test.SettledLevel) << label;
        // What it shows if reported, whatever Result tag it has or takes.
        const std::int16_t most = MostReportedLevel(true, game.HeaderResult, game.MovetextResult, verdict);
        // Here the tag alone decides between 4 and the settled level; Reported plays no part.
        EXPECT_EQ(most, test.Header != verdict.Analysed ? 4 : test.SettledLevel) << label;
        if (settled.Reported) {
            EXPECT_EQ(settled.Level, most) << label;
        }
        EXPECT_EQ(MostReportedLevel(false, game.HeaderResult, game.MovetextResult, verdict), 4) << label;
        // A mate the comment names that is not on the board is the
        // claimant's false claim.
        const bool falseMate = TextView(verdict.AnalysisText).starts_with("no mate on board");
        EXPECT_EQ(verdict.Kind, falseMate ? FINDING_FALSE_MATE_CLAIM : test.Kind) << label;
        // The claimant follows the movetext result, not the side the comment names: 1 gives WHITE,
        // 2 gives BLACK, and 3 gives no side even for White mates. The int conversions give the
        // branches one type.
        const int claimant = !falseMate || test.Movetext == 3 ? int{NO_SIDE} : test.Movetext == 1 ? int{WHITE} : int{BLACK};
        EXPECT_EQ(verdict.FalseClaimBy, claimant) << label;
    }
}
