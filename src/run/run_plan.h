// The plan of a run, made once from its settings before anything is
// opened: every output (its kind, its path, whether it goes to standard
// output), and what the readers must keep for them. Nothing changes the
// settings or the plan after it.
#pragma once

#include <string>
#include <vector>

#include "pgn/game_reading.h"
#include "run/run_settings.h"

enum OutputKind { OUTPUT_REPORT, OUTPUT_JSON, OUTPUT_PAGE, OUTPUT_PGN, OUTPUT_SUMMARY, OUTPUT_RATINGS };

struct PlannedOutput {
    OutputKind Kind = OUTPUT_REPORT;
    // A file output's path as given; null for one that prints (the summary).
    const char* Path = nullptr;
    bool ToStandardOutput = false;  // "-", or a path naming what standard output is
    bool ToStandardError = false;   // a table that keeps out of the way of one that does
    bool Replaces = false;          // written whole when the run ends, in place of the old file
    const char* FileKind = nullptr;  // "report", "JSON", "HTML": "cannot create JSON file 'x'"
    const char* Noun = nullptr;      // "report", "JSON file": "refusing to write the JSON file over"
    std::string Name;                // "report file 'r.res'", "the JSON record to standard output"
};

struct RunPlan {
    RunSettings Settings;
    // In the order each game goes to them and they are closed.
    std::vector<PlannedOutput> Outputs;
    // What the readers keep: the settings' reading, with the tags, the
    // names read whole and the move keys the outputs need.
    ReadOptions Reading;
    // Whether an output needs to know which games repeat earlier ones.
    bool FindDuplicates = false;
    // An output goes to standard output: the banner and the summary table
    // go to standard error.
    bool StandardOutputTaken = false;
};

// The plan of the settings; false, with `problem` set to the message
// (without the program's name), when more than one output would go to
// standard output, or --anchor is given without --ratings, or --select
// without --write-pgn.
bool PlanRun(const RunSettings& settings, RunPlan& plan, std::string& problem);
