// A thread's state for reading and replaying games: the character source
// it reads, the record of the game being read, the history of its
// positions, and the options the readers follow. The run's own thread has
// one, and so has every worker of the threaded run; nothing in it is
// shared. (The position itself is the engine's, one per thread.)
#pragma once

#include <cstdint>

#include "common/game_record.h"
#include "engine/history.h"
#include "pgn/char_source.h"

// Plies a game may have before its replay stops.
inline constexpr std::int32_t DEFAULT_MAX_PLIES = 1000000;

// How the readers read: the run's options that change what a game is.
struct ReadOptions {
    bool SetUp = false;                      // a game with a FEN tag starts from it
    std::int32_t MaxPlies = DEFAULT_MAX_PLIES;  // replay no further
};

struct GameReading {
    CharSource Source;
    GameRecord Game;
    PositionHistory History;
    ReadOptions Options;
};

// Ready for the first game of a run: the record cleared, the history made.
void StartGameReading(GameReading& reading, const ReadOptions& options);
