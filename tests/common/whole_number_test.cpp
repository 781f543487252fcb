/*
 * Compares the digits WriteWholeNumber leaves in a caller's buffer with std::to_string, and checks
 * that CopyShort touches no byte past the length asked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/short_copy.h"
#include "common/whole_number.h"

// Around every power of ten and of two, where the count of digits changes.
TEST(WholeNumber, WrittenAsToStringWritesIt) {
    std::vector<std::uint64_t> values = {0, UINT64_MAX};
    // Leaving before the multiplication keeps power from overflowing: the last one tried is 10^19.
    for (std::uint64_t power = 1;; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1});
        if (power > UINT64_MAX / 10) break;
    }
    for (int bit = 1; bit < 64; ++bit) values.insert(values.end(), {(std::uint64_t{1} << bit) - 1, std::uint64_t{1} << bit});
    for (const std::uint64_t value : values) {
        // UINT64_MAX takes 20 characters; the length comes from the returned end, not from a
        // terminator.
        char text[24];
        char* end = WriteWholeNumber(text, value);
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), std::to_string(value));
    }
}

TEST(ShortCopy, CopiesExactlyTheBytesAsked) {
    const std::string from = "0123456789abcdefXYZ";
    for (std::size_t length = 0; length <= 16; ++length) {
        // Two dots beyond the longest copy would show an overrun.
        std::string to(18, '.');
        CopyShort(to.data(), from.data(), length);
        EXPECT_EQ(to, from.substr(0, length) + std::string(18 - length, '.')) << length;
    }
}
