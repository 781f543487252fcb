// What the command line says, parsed once and never changed after.
#pragma once

#include <cstdint>

#include "analysis/finding.h"
#include "output/ratings_output.h"
#include "output/summary_output.h"
#include "pgn/game_reading.h"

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


// Everything the command line says, parsed once.
struct RunSettings {
    const char* InputName = nullptr;   // "-": standard input
    const char* ReportPath = nullptr;  // "-": standard output
    std::int16_t Threshold = 0;        // a game is reported when its level exceeds it
    ReadOptions Reading;
    const char* JsonPath = nullptr;  // --json FILE, or null
    const char* HtmlPath = nullptr;  // --html FILE, or null
    SummaryForm Summary = SUMMARY_NONE;
    RatingsForm Ratings = RATINGS_NONE;
    const char* Anchor = nullptr;  // --anchor NAME: the rating list's player at 0
    bool NoteDuplicates = false;  // --duplicates: the report names a game's earlier copy
    GameCondition FailOn;  // a run that has written all its outputs ends with status 3 for these
    const char* PgnPath = nullptr;  // --write-pgn FILE, or null
    bool SelectsGames = false;      // --select WHAT: the PGN written holds only these games
    GameCondition Select;
    PipelineSettings Pipeline;
    int WindowSize = 0;  // bytes a read of the input; 0: the largest
};
