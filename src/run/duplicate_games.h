// The games of a run by what makes a game the same game: its players in
// force, its own round (or none), its start and its moves. A game whose
// key an earlier game has is a duplicate of the first game that had it.
// Held for every game of the run, so kept small: the key and the game's
// number, twelve bytes a slot, the table at least three quarters full
// once it has grown (at most 16 bytes a game).
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/checked_game.h"

struct DuplicateTable {
    std::vector<std::uint64_t> Keys;     // 0: an empty slot
    std::vector<std::uint32_t> Numbers;  // the game that first had the key
    std::size_t Count = 0;
};

// The key of a settled game (never 0).
std::uint64_t DuplicateKey(const CheckedGame& game);

// The number of the earlier game with the key, or 0 when there is none;
// then game `number` is the key's first. Games past the four thousand
// millionth are not held and never found a duplicate.
std::int64_t FindOrAddGame(DuplicateTable& table, std::uint64_t key, std::int64_t number);
