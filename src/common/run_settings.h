// The settings of one run, parsed once from the command-line options and
// read wherever a subsystem needs them. Zero means the default throughout,
// so the record as it stands before parsing is the run without options.
#pragma once

#include <cstdint>

inline constexpr int SUMMARY_NONE = 0;
inline constexpr int SUMMARY_TABLE = 1;
inline constexpr int SUMMARY_CSV = 2;

// Plies a game may have before its replay stops.
inline constexpr std::int32_t DEFAULT_MAX_PLIES = 1000000;

struct RunSettings {
    bool SetUp;              // --setup: games with a FEN tag start from it
    int Threads;             // --threads: 0 for every core the process may use
    const char* JsonPath;    // --json FILE, or null
    const char* HtmlPath;    // --html FILE, or null
    int Summary;             // --summary: SUMMARY_NONE, SUMMARY_TABLE or SUMMARY_CSV
    std::int32_t MaxPlies;   // --max-plies: 0 for DEFAULT_MAX_PLIES
    // Which output, if any, goes to standard output ("-" or a path naming
    // it); the banner and the text summary then go to standard error.
    bool ReportToStandardOutput;
    bool JsonToStandardOutput;
    bool HtmlToStandardOutput;
    bool StandardOutputTaken;
};

// Written by the command-line parser before the run; a thread of the
// threaded run takes its copy from the run driver.
extern constinit thread_local RunSettings Settings;

inline std::int32_t PlyLimit() { return Settings.MaxPlies > 0 ? Settings.MaxPlies : DEFAULT_MAX_PLIES; }
