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

// How the threaded run cuts and reads the input. Zero fields take their
// defaults: every core the process may use; 8 MB of input in flight;
// 256 KB chunks; reads of 1 MB; a game that runs on more than 256 KB past
// its chunk read on by the run's own thread; and the threads set to work
// once the input has yielded 1 MB, at once for a file sure to yield that
// much. Tests set small ones.
struct PipelineSettings {
    int Threads = 0;  // 1: one thread, no pipeline
    std::int64_t RingBytes = 0;
    std::int64_t ChunkBytes = 0;
    std::int64_t ReadBytes = 0;
    std::int64_t SerialFromBytes = 0;
    std::int64_t ParallelFromBytes = 0;
};

// --fail-on: the games that make a run that has written all its outputs
// end with status 3: those at or above a level, or of one of the kinds.
struct FailCondition {
    std::int16_t FromLevel = INT16_MAX;  // INT16_MAX: no level
    std::uint32_t Kinds = 0;             // a bit (1 << kind) for each
    bool Matches(std::int16_t level, FindingKind kind) const {
        return level >= FromLevel || (Kinds >> kind & 1) != 0;
    }
};

// Everything the command line says, parsed once.
struct RunSettings {
    const char* InputName = nullptr;   // "-": standard input
    const char* ReportPath = nullptr;  // "-": standard output
    std::int16_t Threshold = 0;        // a game is reported when its level exceeds it
    ReadOptions Reading;
    const char* JsonPath = nullptr;  // --json FILE, or null
    const char* HtmlPath = nullptr;  // --html FILE, or null
    SummaryForm Summary = SUMMARY_NONE;
    bool NoteDuplicates = false;  // --duplicates: the report names a game's earlier copy
    FailCondition FailOn;
    // Which output, if any, goes to standard output ("-" or a path naming
    // it); the banner and the summary table then go to standard error.
    bool ReportToStandardOutput = false;
    bool JsonToStandardOutput = false;
    bool HtmlToStandardOutput = false;
    bool StandardOutputTaken = false;
    PipelineSettings Pipeline;
    int WindowSize = 0;  // bytes a read of the input; 0: the largest
};

// The state one run owns, from the opened input to the last output.
struct Run {
    explicit Run(const RunSettings& settings) : Settings(settings) {}

    RunSettings Settings;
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
    // Whether an output needs to know which games repeat earlier ones (the
    // JSON record, the summary, the page, the report's note), and the
    // games seen so far for it.
    bool FindDuplicates = false;
    DuplicateTable Duplicates;
    Progress Shown;
};

// The whole run the settings describe, with its messages; the exit status.
int CheckFile(const RunSettings& settings);

// The outputs the settings ask for, on descriptors already open: the
// report's, and the JSON record's and the page's (-1 when not asked for);
// the summary prints on `summaryStream`.
void MakeOutputs(Run& run, int report, int json, int page, std::FILE* summaryStream);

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
