// The one-thread loop of a run, and the steps the threaded run shares
// with it: a settled game handed to the outputs, the outputs written out,
// the run's start and end.
#pragma once

#include <cstdint>

#include "analysis/checked_game.h"
#include "run/run.h"

// The run's start: its reading state ready for the first game, the
// counts at 0, the outputs' first parts written out. False when an
// output could not be written.
bool StartGames(Run& run);

// The games from the read position of the run's character source to the
// end of the input. Pauses (setting `paused`) between two games once the
// read position has reached the input offset `pauseAt` while reading from
// the input itself: where the threaded run takes over. False when a write
// that stops the run failed.
bool CheckGamesUntil(Run& run, std::int64_t pauseAt, bool& paused);

// A game settled for the report at the run's level, numbered and counted,
// handed to every output; `game.Number` is the run's count of games found.
void EmitGame(Run& run, CheckedGame& game);

// Writes out what the outputs hold (all of it when `all`); false when a
// write that stops the run failed.
bool FlushOutputs(Run& run, bool all);

// Whether a stopping signal has ended the run (it then ends between two
// games, when it finishes on a stop); notes it in the run.
bool StoppedBySignal(Run& run);

// Every output's end, written out; false when a write that stops the run
// failed (also when `writing` is false already).
bool FinishGames(Run& run, bool writing);
