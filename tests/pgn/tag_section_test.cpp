#include <gtest/gtest.h>

#include "common/game_record.h"
#include "pgn/char_source.h"
#include "pgn/pgn_test_support.h"
#include "pgn/tag_section.h"

TEST(ReadTagSection, NamesAndResults) {
    struct Case {
        const char* Input;
        const char* White;
        const char* Black;
        ResultCode Result;
    };
    const Case cases[] = {
        {"[White \"Engine A\"]\n[Black \"Engine B\"]\n[Result \"1-0\"]\n\n1. e4\n", "Engine A", "Engine B", 1},
        {"[Result \"0-1\"]\n\n", "", "", 2},
        {"[Result \"1/2-1/2\"]\n\n", "", "", 0},
        {"[Result \"*\"]\n\n", "", "", 3},
        {"[Result \"\"]\n\n", "", "", 3},
        {"[WhiteElo \"2800\"]\n[BlackElo \"2700\"]\n\n", "", "", 0},
        {"[White \"Say \"hi\" there\"]\n\n", "Say ", "", 0},
        {"[White \"unclosed]\n\n", "", "", 0},
        {"[White no quotes]\n\n", "", "", 0},
        {"[White \"back\\slash\"]\n\n", "back\\slash", "", 0},
        {"text before\n\n[Black \"B\"]\n\n", "", "B", 0},
    };
    for (const Case& test : cases) {
        ResetGameRecord();
        OpenBytes(test.Input);
        EXPECT_TRUE(ReadTagSection()) << test.Input;
        EXPECT_EQ(TextView(Game.WhiteName), test.White) << test.Input;
        EXPECT_EQ(TextView(Game.BlackName), test.Black) << test.Input;
        EXPECT_EQ(Game.HeaderResult, test.Result) << test.Input;
    }
}

TEST(ReadTagSection, TagsCarryOverAndSectionsJoin) {
    ResetGameRecord();
    OpenBytes(
        "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 1-0\n\n"
        "[White \"C\"]\n\n1. d4 *\n\n"
        "[Result \"0-1\"]\n[White \"D\"]\n[White \"E\"]\n\n");
    ASSERT_TRUE(ReadTagSection());
    EXPECT_EQ(TextView(Game.WhiteName), "A");
    EXPECT_EQ(CurrentChar(), '\n');
    ASSERT_TRUE(ReadTagSection());
    EXPECT_EQ(TextView(Game.WhiteName), "C");
    EXPECT_EQ(TextView(Game.BlackName), "B");
    EXPECT_EQ(Game.HeaderResult, 1);
    ASSERT_TRUE(ReadTagSection());
    EXPECT_EQ(TextView(Game.WhiteName), "E");
    EXPECT_EQ(Game.HeaderResult, 2);
    EXPECT_FALSE(ReadTagSection());
}

TEST(ReadTagSection, EndsOfInputAndLinesThatAreNoTags) {
    ResetGameRecord();
    OpenBytes("[White \"A\"]\n");
    EXPECT_FALSE(ReadTagSection());
    OpenBytes("[White \"A\"]");
    EXPECT_FALSE(ReadTagSection());
    OpenBytes("no tags here\n at all\n");
    EXPECT_FALSE(ReadTagSection());
    // A blank before "[" is no tag line: skipped before a section, and
    // ending one after it.
    ResetGameRecord();
    OpenBytes(" [White \"X\"]\n[White \"A\"]\n [Black \"Y\"]\n");
    EXPECT_TRUE(ReadTagSection());
    EXPECT_EQ(TextView(Game.WhiteName), "A");
    EXPECT_EQ(TextView(Game.BlackName), "");
    EXPECT_EQ(CurrentChar(), ' ');
}
