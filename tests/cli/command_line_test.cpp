/*
 * Checks how command-line words become an action, settings and messages, without starting the
 * program. The warning level parser gets a table of single words; the other tests pass word lists
 * through a helper to ParseCommandLine and compare what comes back. The settings point into those
 * words, so a list must stay alive and unchanged while its settings are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"

TEST(ParseWarningThreshold, ArgumentsTable) {
    struct Case {
        const char* Argument;
        int Level;
    };
    // Leading spaces, one sign and a $ for hexadecimal are accepted; a tab or a leftover character
    // makes the level 0. Numbers within signed 32 bits keep their low 16 bits, read as signed:
    // 70000 - 65536 = 4464. Numbers outside that range give 0 instead, so $FFFFFFFF is 0 although
    // $7FFFFFFF is -1.
    const Case cases[] = {
        {"2", 2},        {"-1", -1},      {"+3", 3},          {" 7", 7},           {"  -4", -4},
        {"$A", 10},      {"$a", 10},      {"-$A", -10},       {"+$10", 16},        {"abc", 0},
        {"2x", 0},       {"", 0},         {"-", 0},           {"$", 0},            {"7 ", 0},
        {"\t7", 0},      {"70000", 4464}, {"-70000", -4464},  {"32768", -32768},   {"65535", -1},
        {"2147483647", -1},               {"2147483648", 0},  {"-2147483648", 0},  {"-2147483649", 0},
        {"4294967296", 0}, {"$7FFFFFFF", -1}, {"$80000000", 0}, {"$FFFFFFFF", 0}, {"-$7FFFFFFF", 1},
        {"0004", 4},     {"1e3", 0},      {"--1", 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ParseWarningThreshold(test.Argument), test.Level) << "'" << test.Argument << "'";
}

namespace {

// Positional words and the problem text are held as strings, so they compare by content and not by
// address.
struct ParsedLine {
    CommandAction Action;
    std::vector<std::string> Positional;
    std::string Problem;
    RunSettings Settings;
};

// The settings keep pointers into the words, which must outlive them.
ParsedLine Parse(std::vector<std::string>& words) {
    std::vector<char*> arguments;
    // No program name goes in front, so the first word is already an argument.
    for (std::string& word : words) arguments.push_back(word.data());
    const CommandLine line = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
    ParsedLine parsed{line.Action, {}, line.Problem, line.Settings};
    if (parsed.Action != COMMAND_BAD_OPTION)
        for (const char* argument : line.Positional) parsed.Positional.push_back(argument);
    return parsed;
}

}  // namespace

TEST(ParseCommandLine, OptionsStandAnywhereAndDashArgumentsStayPositional) {
    struct Case {
        std::vector<std::string> Words;
        CommandAction Action;
        std::vector<std::string> Positional;
    };
    // A dash alone or before a number is positional, and a bare -- is dropped while the words
    // after it are kept. Fewer than two positional words give the usage, as when --setup leaves
    // only in.pgn. Help and version win even with both files named.
    const Case cases[] = {
        {{"in.pgn", "out.res"}, COMMAND_RUN, {"in.pgn", "out.res"}},
        {{"--setup", "in.pgn", "out.res", "-1"}, COMMAND_RUN, {"in.pgn", "out.res", "-1"}},
        {{"in.pgn", "--threads", "3", "out.res"}, COMMAND_RUN, {"in.pgn", "out.res"}},
        {{"-", "out.res", "--threads=2", "2"}, COMMAND_RUN, {"-", "out.res", "2"}},
        {{"--", "--x", "out.res", "--setup"}, COMMAND_RUN, {"--x", "out.res", "--setup"}},
        {{"in.pgn", "--setup"}, COMMAND_USAGE, {"in.pgn"}},
        {{"--threads", "4"}, COMMAND_USAGE, {}},
        {{"in.pgn", "out.res", "--help"}, COMMAND_HELP, {"in.pgn", "out.res"}},
        {{"--version", "in.pgn", "out.res"}, COMMAND_VERSION, {"in.pgn", "out.res"}},
        {{"--json", "all.jsonl", "in.pgn", "out.res"}, COMMAND_RUN, {"in.pgn", "out.res"}},
        {{"--summary", "in.pgn", "out.res"}, COMMAND_RUN, {"in.pgn", "out.res"}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> words = test.Words;
        const ParsedLine parsed = Parse(words);
        EXPECT_EQ(parsed.Action, test.Action) << test.Words[0];
        EXPECT_EQ(parsed.Positional, test.Positional) << test.Words[0];
    }
}

TEST(ParseCommandLine, SettingsFromTheOptions) {
    // The options take their values first; i, o and $A remain, so $A is the level, 10.
    std::vector<std::string> words = {"--setup", "--threads=7", "--json", "a.jsonl", "--summary=csv",
                                      "--max-plies", "300", "--duplicates", "i", "o", "$A"};
    RunSettings settings = Parse(words).Settings;
    EXPECT_TRUE(settings.Reading.SetUp);
    EXPECT_TRUE(settings.NoteDuplicates);
    EXPECT_EQ(settings.Pipeline.Threads, 7);
    EXPECT_STREQ(settings.JsonPath, "a.jsonl");
    EXPECT_EQ(settings.Summary, SUMMARY_CSV);
    EXPECT_EQ(settings.Reading.MaxPlies, 300);
    EXPECT_STREQ(settings.InputName, "i");
    EXPECT_STREQ(settings.ReportPath, "o");
    EXPECT_EQ(settings.Threshold, 10);
    // This overwrites the strings the first settings point into, so those must not be read again
    // until the next line replaces them.
    words = {"i", "o"};
    settings = Parse(words).Settings;
    EXPECT_FALSE(settings.Reading.SetUp);
    EXPECT_FALSE(settings.NoteDuplicates);
    // Without the option the count is 0, a value --threads itself refuses.
    EXPECT_EQ(settings.Pipeline.Threads, 0);
    EXPECT_EQ(settings.JsonPath, nullptr);
    EXPECT_EQ(settings.Summary, SUMMARY_NONE);
    EXPECT_EQ(settings.Reading.MaxPlies, DEFAULT_MAX_PLIES);
    EXPECT_EQ(settings.Threshold, 0);
}

TEST(ParseCommandLine, BadOptionsNameTheOptionAndTheFault) {
    // An option that needs a value takes the next word even if it begins with a dash, so -2 is a
    // bad value, not a missing one. An empty value after = counts as given, unlike a trailing
    // --threads. In the last row the unknown option outweighs --help.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate", "i", "o"}, "tarnwick: unknown option '--frobnicate'"},
        {{"--duplicates=yes", "i", "o"}, "tarnwick: option '--duplicates' takes no value"},
        {{"i", "o", "--threads"}, "tarnwick: option '--threads' needs a value"},
        {{"--threads", "0", "i", "o"}, "tarnwick: option '--threads': bad value '0' (a whole number from 1 to 1024)"},
        {{"--threads=x", "i", "o"}, "tarnwick: option '--threads': bad value 'x' (a whole number from 1 to 1024)"},
        {{"--threads=", "i", "o"}, "tarnwick: option '--threads': bad value '' (a whole number from 1 to 1024)"},
        {{"--threads", "-2", "i", "o"}, "tarnwick: option '--threads': bad value '-2' (a whole number from 1 to 1024)"},
        {{"--setup=1", "i", "o"}, "tarnwick: option '--setup' takes no value"},
        {{"--summary=xml", "i", "o"}, "tarnwick: option '--summary': bad value 'xml' (the only value is csv)"},
        {{"--json=", "i", "o"}, "tarnwick: option '--json' needs a file name"},
        {{"--max-plies", "1e6", "i", "o"},
         "tarnwick: option '--max-plies': bad value '1e6' (a whole number from 1 to 2000000000)"},
        {{"--help", "--bogus"}, "tarnwick: unknown option '--bogus'"},
    };
    for (const auto& [given, problem] : cases) {
        std::vector<std::string> words = given;
        const ParsedLine parsed = Parse(words);
        EXPECT_EQ(parsed.Action, COMMAND_BAD_OPTION) << words[0];
        EXPECT_EQ(parsed.Problem, problem);
    }
}
