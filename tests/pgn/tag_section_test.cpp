#include <gtest/gtest.h>

#include <string>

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
        ResetGameRecord(TestReading().Game);
        OpenBytes(test.Input);
        EXPECT_TRUE(ReadTagSection(TestReading())) << test.Input;
        EXPECT_EQ(TextView(TestReading().Game.WhiteName), test.White) << test.Input;
        EXPECT_EQ(TextView(TestReading().Game.BlackName), test.Black) << test.Input;
        EXPECT_EQ(TestReading().Game.HeaderResult, test.Result) << test.Input;
    }
}

TEST(ReadTagSection, TagsCarryOverAndSectionsJoin) {
    ResetGameRecord(TestReading().Game);
    OpenBytes(
        "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 1-0\n\n"
        "[White \"C\"]\n\n1. d4 *\n\n"
        "[Result \"0-1\"]\n[White \"D\"]\n[White \"E\"]\n\n");
    ASSERT_TRUE(ReadTagSection(TestReading()));
    EXPECT_EQ(TextView(TestReading().Game.WhiteName), "A");
    EXPECT_EQ(CurrentChar(TestReading().Source), '\n');
    ASSERT_TRUE(ReadTagSection(TestReading()));
    EXPECT_EQ(TextView(TestReading().Game.WhiteName), "C");
    EXPECT_EQ(TextView(TestReading().Game.BlackName), "B");
    EXPECT_EQ(TestReading().Game.HeaderResult, 1);
    ASSERT_TRUE(ReadTagSection(TestReading()));
    EXPECT_EQ(TextView(TestReading().Game.WhiteName), "E");
    EXPECT_EQ(TestReading().Game.HeaderResult, 2);
    EXPECT_FALSE(ReadTagSection(TestReading()));
}

TEST(ReadTagSection, EndsOfInputAndLinesThatAreNoTags) {
    ResetGameRecord(TestReading().Game);
    OpenBytes("[White \"A\"]\n");
    EXPECT_FALSE(ReadTagSection(TestReading()));
    OpenBytes("[White \"A\"]");
    EXPECT_FALSE(ReadTagSection(TestReading()));
    OpenBytes("no tags here\n at all\n");
    EXPECT_FALSE(ReadTagSection(TestReading()));
    // A blank before "[" is no tag line: skipped before a section, and
    // ending one after it.
    ResetGameRecord(TestReading().Game);
    OpenBytes(" [White \"X\"]\n[White \"A\"]\n [Black \"Y\"]\n");
    EXPECT_TRUE(ReadTagSection(TestReading()));
    EXPECT_EQ(TextView(TestReading().Game.WhiteName), "A");
    EXPECT_EQ(TextView(TestReading().Game.BlackName), "");
    EXPECT_EQ(CurrentChar(TestReading().Source), ' ');
}

// A second tag in a line is found wherever its "[" stands, in lines of
// every length around the sixteen bytes read at once; a line without a
// quote holds no value at all.
TEST(ReadTagSection, ASecondTagAnywhereInTheLineAndLinesWithoutQuotes) {
    for (std::size_t filler = 0; filler <= 40; ++filler) {
        const std::string input = "[" + std::string(filler, 'x') + "][White \"W\"]\n\n";
        ResetGameRecord(TestReading().Game);
        OpenBytes(input.c_str());
        EXPECT_TRUE(ReadTagSection(TestReading())) << input;
        EXPECT_EQ(TextView(TestReading().Game.WhiteName), "W") << input;
    }
    for (const char* input : {"[White W]\n\n", "[White]\n\n", "[White no quotes at all here]\n\n"}) {
        ResetGameRecord(TestReading().Game);
        OpenBytes(input);
        EXPECT_TRUE(ReadTagSection(TestReading())) << input;
        EXPECT_FALSE(TestReading().Game.HasWhiteTag) << input;
    }
}

// A line's quote and second "[" are its own, not those of the line after
// it in the same bytes read at once; a line is read as its first 255
// characters (a quote past them is not the line's); whatever the window.
TEST(ReadTagSection, ALinesMarksAreItsOwnAtEveryWindowSize) {
    struct Case {
        std::string Input;
        bool HasWhite;
        std::string White;
        std::string Black;
    };
    const std::string pad(240, 'x');
    const Case cases[] = {
        {"[White W]\n[Black \"B\"]\n\n", false, "", "B"},
        {"[White ]\n\"x\"\n", false, "", ""},
        {"[White ]\r\n\"x\"\r\n", false, "", ""},
        {"[White \"A\"]\n[Black \"B\"]\n\n", true, "A", "B"},
        // The quote the 255th character (its value not closed within the
        // line's text), the 256th and the 257th.
        {"[White " + pad + "1234567\"W\"]\n[Black \"B\"]\n\n", true, "", "B"},
        {"[White " + pad + "12345678\"W\"]\n[Black \"B\"]\n\n", false, "", "B"},
        {"[White " + pad + "123456789\"W\"]\n[Black \"B\"]\n\n", false, "", "B"},
        {"[White \"" + pad + "\"]\n[Black \"B\"]\n\n", true, pad, "B"},
        {"[White \"W\"]" + std::string(300, ' ') + "\n[Black \"B\"]\n\n", true, "W", "B"},
    };
    for (const Case& test : cases) {
        for (int window : {1, 7, 16, 17, 64, 256, 300, WINDOW_CAPACITY}) {
            const std::string label = test.Input.substr(0, 24) + " window " + std::to_string(window);
            ResetGameRecord(TestReading().Game);
            // Moves after the section, so that the window holds sixteen
            // bytes past each tag line's start.
            OpenBytes(test.Input + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n", window);
            EXPECT_TRUE(ReadTagSection(TestReading())) << label;
            EXPECT_EQ(TestReading().Game.HasWhiteTag, test.HasWhite) << label;
            EXPECT_EQ(TextView(TestReading().Game.WhiteName), test.White) << label;
            EXPECT_EQ(TextView(TestReading().Game.BlackName), test.Black) << label;
        }
    }
}

// With whole names asked for, a player's name is read with its escapes
// taken only where a backslash comes before its closing quote, or where
// the line holds other tags; a later line of the same tag without one
// gives its plain value, whatever the line before held.
TEST(ReadTagSection, WholeNamesWhereTheValueHasAnEscape) {
    struct Case {
        const char* Input;
        const char* Name;   // up to the first quote, as the report has it
        const char* Whole;  // as the record has it
    };
    const Case cases[] = {
        {"[White \"plain\"]\n\n", "plain", "plain"},
        {"[White \"a\\\"b\"]\n\n", "a\\", "a\"b"},
        {"[White \"a\\\\b\"]\n\n", "a\\\\b", "a\\b"},
        {"[White \"x\"] \\\n\n", "x", "x"},
        {"[White \"a\\\"b\"]\n[White \"c\"]\n\n", "c", "c"},
        {"[Site \"s\"] [White \"w\\\"x\"]\n\n", "s", "w\"x"},
    };
    for (const bool black : {false, true}) {
        for (const Case& test : cases) {
            std::string input = test.Input;
            if (black)
                for (std::size_t at = input.find("White"); at != std::string::npos; at = input.find("White", at))
                    input.replace(at, 5, "Black");
            TestReading().Options.WholeNames = true;
            ResetGameRecord(TestReading().Game);
            OpenBytes(input.c_str());
            EXPECT_TRUE(ReadTagSection(TestReading())) << input;
            TestReading().Options.WholeNames = false;
            const GameRecord& game = TestReading().Game;
            const Text& name = black ? game.BlackName : game.WhiteName;
            const bool escaped = black ? game.BlackEscaped : game.WhiteEscaped;
            const Text& whole = black ? game.BlackWhole : game.WhiteWhole;
            EXPECT_EQ(TextView(name), test.Name) << input;
            EXPECT_EQ(escaped ? TextView(whole) : TextView(name), test.Whole) << input;
        }
    }
}

