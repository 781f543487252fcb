/*
 * Pins how an argument becomes a warning level: signed decimal or $ hexadecimal, with leading
 * spaces allowed and 0 for text that is not wholly a number.
 */
#include <gtest/gtest.h>

#include "driver/command_line.h"

TEST(ParseWarningThreshold, ArgumentsTable) {
    struct Case {
        const char* Argument;
        int Level;
    };
    // Numbers within 32 bits keep their low 16, signed: 70000 - 65536 = 4464. Larger ones give 0,
    // so $FFFFFFFF is not -1.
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
