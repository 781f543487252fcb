// One run over the input: its settings, the state it owns, and the loop
// of the system. The run's own thread reads and replays games with the
// reading state the run holds; on several cores the threaded pipeline
// (pipeline.h) does that part on its workers, and the run's thread
// settles their games in input order. Either way every settled game goes
// to every output the run has, in input order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/finding.h"
#include "output/game_output.h"
#include "output/summary_output.h"
#include "pgn/game_reading.h"
#include "pgn/input_stream.h"
#include "run/duplicate_games.h"
#include "run/progress.h"
#include "run/run_plan.h"
#include "run/run_settings.h"

// The state one run owns, from the opened input to the last output.
struct Run {
    explicit Run(const RunPlan& plan) : Plan(plan) {}

    const RunPlan Plan;
    // Its buffers (128 KB) are not cleared: a run over a small input would
    // spend more on that than on its games.
    std::unique_ptr<InputStream> Input = std::make_unique_for_overwrite<InputStream>();
    // The run's own thread's reading state.
    std::unique_ptr<GameReading> Reading = std::make_unique<GameReading>();
    // In the order they are handed each game and closed.
    std::vector<std::unique_ptr<GameOutput>> Outputs;
    std::int64_t GameNumber = 0;     // games found so far, reported or not
    std::int64_t ReportedCount = 0;  // games reported so far
    std::int64_t SettledCount = 0;   // games handed to the outputs so far
    // Games whose replay a comment ended though more moves followed.
    std::int64_t CommentCutGames = 0;
    // Games with a FEN tag, replayed from the standard start (no --setup).
    std::int64_t FenTagGamesNotSetUp = 0;
    // Games whose comment, never closed, took in the next game's tags
    // (under the Winboard rule), and the first of them.
    std::int64_t SwallowingGames = 0;
    std::int64_t FirstSwallowingGame = 0;
    // A stopping signal ends the run between two games (an output is
    // written whole or not at all), and it did.
    bool FinishOnStop = false;
    bool Stopped = false;
    // A game matched the --fail-on condition.
    bool FailOnMatched = false;
    // The games seen so far, when an output needs to know which games
    // repeat earlier ones (RunPlan::FindDuplicates).
    DuplicateTable Duplicates;
    Progress Shown;
};

// The whole run the plan describes, with its messages; the exit status.
// The run's state is left in `finished`, for the caller to let go, or to
// leave to the process's end.
int CheckFile(const RunPlan& plan, std::unique_ptr<Run>& finished);

// A planned output, on its descriptor (-1 for one held in memory or that
// prints); one that prints does so on `stream`.
std::unique_ptr<GameOutput> MakeOutput(const RunPlan& plan, const PlannedOutput& output, int descriptor,
                                       std::FILE* stream);

// The run over the opened input (Run::Input) into the outputs: every
// game, and each output's end. On one thread, or on all cores once the
// input has yielded enough bytes, as the settings say. False when a write
// that stops the run failed.
bool CheckInput(Run& run);

// The same, on one thread, or with the threaded pipeline from the first
// game that starts past the first megabyte (or as the settings cut it).
bool CheckInputOnOneThread(Run& run);
bool CheckInputOnThreads(Run& run);

// The cores this process may run on.
int AvailableCores();
