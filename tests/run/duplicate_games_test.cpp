#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "run/duplicate_games.h"

namespace {

// Keys spread as the mixed keys of games are.
std::uint64_t KeyOf(std::uint64_t i) {
    std::uint64_t key = (i + 1) * 0x9E3779B97F4A7C15ull;
    key ^= key >> 31;
    return key == 0 ? 1 : key;
}

std::size_t HeldBytes(const DuplicateTable& table) {
    return table.Keys.capacity() * sizeof(std::uint64_t) + table.Numbers.capacity() * sizeof(std::uint32_t);
}

}  // namespace

// Every key is found again with the number of the first game that had
// it, through every growth of the table; and the table never holds more
// than 16 bytes a game once it is past its first size.
TEST(DuplicateTable, FindsEveryEarlierGameInAtMostSixteenBytesAGame) {
    DuplicateTable table;
    constexpr std::int64_t GAMES = 400000;
    for (std::int64_t number = 1; number <= GAMES; ++number) {
        ASSERT_EQ(FindOrAddGame(table, KeyOf(static_cast<std::uint64_t>(number)), number), 0) << number;
        if (number >= 1000) {
            ASSERT_LE(HeldBytes(table), 16u * static_cast<std::size_t>(number)) << number;
        }
    }
    for (std::int64_t number = 1; number <= GAMES; number += 997)
        EXPECT_EQ(FindOrAddGame(table, KeyOf(static_cast<std::uint64_t>(number)), GAMES + number), number);
    EXPECT_EQ(table.Count, static_cast<std::size_t>(GAMES));
}

// A key reads every byte of a name: names that differ in any one byte,
// of every length around the eight bytes the key takes at once, and in
// either player, have keys of their own.
TEST(DuplicateKey, NamesThatDifferInAnyOneByteHaveKeysOfTheirOwn) {
    std::set<std::uint64_t> keys;
    std::size_t names = 0;
    for (std::size_t length = 1; length <= 24; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string name(length, 'a');
            if (at < length) name[at] = 'b';
            for (int side = 0; side < 2; ++side) {
                CheckedGame game{};
                game.White = side == 0 ? std::string_view(name) : std::string_view("W");
                game.Black = side == 1 ? std::string_view(name) : std::string_view("W");
                keys.insert(DuplicateKey(game));
                ++names;
            }
        }
    }
    EXPECT_EQ(keys.size(), names);
}
