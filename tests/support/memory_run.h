// A whole run over bytes held in memory, its outputs into memory files:
// for the tests and fuzz targets that compare runs.
#pragma once

#include <string>

#include "run/run.h"

struct MemoryRun {
    std::string Report;
    std::string Records;  // the JSON record, when the settings ask for it
    std::string Page;     // the page, when the settings ask for it
    std::string Pgn;      // the games written (--write-pgn), when the settings ask for them
    std::string Summary;  // the summary and the ratings, when the settings ask for them
    bool Written;         // no write that stops the run failed
    bool ReadFailed;      // the input ended by a failed read or bad data
    std::int64_t Games;   // games found, the one cut short by a failed read too
};

// Runs over the bytes with the settings (their input name, report path
// and output paths only say which outputs to make): on one thread, or
// with the threaded pipeline as the settings cut it.
MemoryRun RunInMemory(const std::string& bytes, const RunSettings& settings, bool threads);
