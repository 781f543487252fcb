/*
 * Fills the global Game record as the analysis would leave it, calls SettleVerdict, then reads the
 * settled result, text and level back from the same record; the return value tells whether the
 * game is reported. The rows cover claims that agree or conflict, mates claimed without one on the
 * board, and claimable draws.
 */
#include <gtest/gtest.h>

#include "common/game_record.h"
#include "driver/run.h"

// The run driver's last word on a game, from the fields the analysis left.
TEST(SettleVerdict, RulesTable) {
    struct Case {
        ResultCode Header, Movetext, Analysed;
        const char* Comment;
        const char* AnalysisText;
        int Level;
        // A ply of 0 stands for none found.
        int IllegalPly, ClaimPly;
        // These matter when a false mate claim hands the win to the other side: White's claim
        // turns 1 into 2, but into 0 if Black lacks the material to win.
        bool WhiteInsufficient, BlackInsufficient;
        // Expected:
        ResultCode SettledResult;
        const char* SettledText;
        int SettledLevel;
        bool Reported;
    };
    const Case cases[] = {
        {1, 1, 1, "{Black resigns}", "black resigns", 0, 0, 0, false, false, 1, "black resigns", 0, false},
        {1, 1, 1, "", "unknown reason", 0, 0, 0, false, false, 1, "unknown reason", 0, false},
        {1, 1, 2, "", "black mates", 0, 0, 0, false, false, 2, "black mates", 4, true},
        {3, 3, 3, "", "unknown reason", 0, 0, 0, false, false, 3, "unknown reason", 0, true},
        {0, 1, 1, "", "unknown reason", 0, 0, 0, false, false, 1, "unknown reason", 0, true},
        {1, 1, 1, "", "win on time(Q:q)", 1, 0, 0, false, false, 1, "win on time(Q:q)", 1, true},
        // Mates named in the comment but not on the board.
        {1, 1, 1, "{White mates}", "unknown reason", 0, 0, 0, false, false, 2, "no mate on board", 0, true},
        {2, 2, 2, "{Black Mates}", "unknown reason", 0, 0, 0, false, false, 1, "no mate on board", 0, true},
        {1, 1, 1, "{White mates}", "unknown reason", 0, 0, 0, false, true, 0,
         "no mate on board,but black has insuff.material", 0, true},
        {2, 2, 2, "{Black mates}", "unknown reason", 0, 0, 0, true, false, 0,
         "no mate on board,but white has insuff.material", 0, true},
        {3, 3, 3, "{White mates}", "unknown reason", 0, 0, 0, false, false, 3, "no mate on board", 0, true},
        {1, 1, 1, "{White mates, awarded}", "awarded??", 1, 0, 0, false, false, 1, "awarded??", 1, true},
        {1, 1, 1, "{White mates}", "white mates", 0, 0, 0, false, false, 1, "white mates", 0, false},
        {0, 0, 0, "{White mates}", "stalemate", 0, 0, 0, false, false, 0, "stalemate", 0, false},
        {1, 1, 1, "{White mates}", "white has insufficient material", 0, 0, 0, true, false, 1,
         "white has insufficient material", 0, false},
        {2, 2, 2, "{White mates}", "illegal move 1. Ke3 ", 1, 1, 0, false, false, 2, "illegal move 1. Ke3 ", 1, true},
        {1, 1, 1, "{White mates}", "unknown reason", 0, 0, 0, false, false, 2, "no mate on board", 0, true},
        // Claimable draws in a decided game lower or raise the level to 1.
        {1, 1, 1, "", "unknown reason", 0, 0, 40, false, false, 1, "unknown reason", 1, true},
        // (The level 4 that a header disagreeing with the verdict brings is
        // set later, when the block is written.)
        {1, 1, 2, "", "black mates", 0, 0, 40, false, false, 2, "black mates", 1, true},
        {0, 0, 0, "", "three repetitions", 0, 0, 40, false, false, 0, "three repetitions", 0, false},
    };
    for (const Case& test : cases) {
        // Game outlives each row, so without the reset a field the table does not set could carry
        // over.
        ResetGameRecord();
        Game.HeaderResult = test.Header;
        Game.MovetextResult = test.Movetext;
        Game.AnalysedResult = test.Analysed;
        StoreText(Game.ResultComment, test.Comment);
        StoreText(Game.AnalysisText, test.AnalysisText);
        Game.WarningLevel = static_cast<std::int16_t>(test.Level);
        Game.IllegalPly = test.IllegalPly;
        Game.RepetitionClaimPly = test.ClaimPly;
        Game.WhiteInsufficient = test.WhiteInsufficient;
        Game.BlackInsufficient = test.BlackInsufficient;
        // At threshold 0 every row settled at level 1 or 4 is reported. A row at level 0 is
        // reported only for a header that disagrees, a result of 3 or a missing mate.
        WarningThreshold = 0;
        const bool reported = SettleVerdict();
        // Built from the inputs, so several rows share a label; the values printed on failure help
        // tell them apart.
        const std::string label = std::string(test.Comment) + " / " + test.AnalysisText;
        EXPECT_EQ(Game.AnalysedResult, test.SettledResult) << label;
        EXPECT_EQ(TextView(Game.AnalysisText), test.SettledText) << label;
        // A claim ply replaces the level: the "black mates" row settles at 4 without one and at 1
        // with ply 40.
        EXPECT_EQ(Game.WarningLevel, test.SettledLevel) << label;
        EXPECT_EQ(reported, test.Reported) << label;
    }
}
