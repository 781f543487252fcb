#include "notation/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Appended after what the text holds, as NumberText writes it, negatives
// and the extremes included.
TEST(NumberText, AppendedAsNumberTextWritesIt) {
    for (const std::int64_t n : {std::int64_t{0}, std::int64_t{7}, std::int64_t{-1}, std::int64_t{10},
                                 std::int64_t{-10000}, std::int64_t{123456789012}, INT64_MAX, INT64_MIN}) {
        std::string out = "id=";
        AppendNumber(out, n);
        EXPECT_EQ(out, "id=" + NumberText(n));
    }
}
