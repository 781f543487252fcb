/*
 * Checks that a Text stops growing at 255 characters, whether stored or appended to, and that
 * searching it is case-sensitive.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

TEST(Text, StoringAndAppendingKeepTheFirst255Characters) {
    Text text;
    StoreText(text, std::string(300, 'a'));
    EXPECT_EQ(text.Length, 255);
    StoreText(text, std::string(250, 'b'));
    // Only five of the ten digits fit after the 250 characters stored.
    AppendToText(text, "0123456789");
    EXPECT_EQ(TextView(text), std::string(250, 'b') + "01234");
    AppendCharToText(text, 'z');
    EXPECT_EQ(text.Length, 255);
    EXPECT_TRUE(TextContains(text, "b0123"));
    EXPECT_FALSE(TextContains(text, "B0123"));
}
