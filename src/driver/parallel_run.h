// The run over large inputs on several threads, with the report of the
// one-thread run, byte for byte.
#pragma once

#include <cstdint>

// How the input is cut and read. Zero fields take their defaults: every
// core the process may use, 16 MB regions, chunks of a region split among
// threads, parts of a regular file of 4 MB or more read on several threads.
// A single game larger than SerialFromBytes (default: 2 MB, or the region
// size when that is smaller) is checked, with the rest of the input, on
// the main thread.
struct ParallelSettings {
    int Threads;
    std::int64_t RegionBytes;
    std::int64_t ChunkBytes;
    std::int64_t DirectReadBytes;
    std::int64_t SerialFromBytes;
};

// Set by the run driver (and by tests, to force small regions and chunks).
extern constinit thread_local ParallelSettings Parallel;

// The cores this process may run on.
int AvailableCores();

// Like CheckOpenedInput, for the opened input (Source) and report: the
// input is read a region at a time; each region is cut into chunks at
// likely game starts; threads replay and judge the games of each chunk as
// if the reader had arrived at its start; the results are then settled in
// input order, each chunk's start confirmed against where the game before
// it really ended, and redone from the true place when it was not. Tags a
// game lacks take the values of the game before it as results are settled.
bool CheckOpenedInputParallel(const char* inputName);
