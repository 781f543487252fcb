// Finding the next game and reading its tag-pair section.
#pragma once

#include "pgn/game_reading.h"

// True when a game was found; its White, Black and Result tags, where
// present (and with set-up games read, its FEN, SetUp and Variant tags),
// are stored in the game record, and the read position stands on the
// first line after the section.
bool ReadTagSection(GameReading& reading);
