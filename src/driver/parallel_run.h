// The run over large inputs on several threads, with the report of the
// one-thread run, byte for byte.
#pragma once

#include <cstdint>

// How the input is cut and read. Zero fields take their defaults: every
// core the process may use; 16 MB of input in flight; 512 KB chunks; reads
// of 1 MB from a plain file and of 64 KB decoded; a game that runs on more
// than 256 KB past its chunk (SerialFromBytes) read on by the run's own
// thread; and the threads set
// to work once the input has yielded 1 MB (ParallelFromBytes), at once
// for a plain file of that size.
struct ParallelSettings {
    int Threads;
    std::int64_t RingBytes;
    std::int64_t ChunkBytes;
    std::int64_t ReadBytes;
    std::int64_t SerialFromBytes;
    std::int64_t ParallelFromBytes;
};

// Set by the run driver (and by tests, to force small rings and chunks).
extern constinit thread_local ParallelSettings Parallel;

// The cores this process may run on.
int AvailableCores();

// Like CheckOpenedInput, for the opened input (Source) and report. The
// first games are checked as the one-thread run checks them; once the
// input has yielded enough bytes, a thread reads on ahead, worker threads
// replay chunks of it, and this thread settles their games in input order
// (see driver/pipeline.h). A game too large for the chunks, and what
// follows it for a while, is checked by this thread again.
bool CheckOpenedInputParallel(const char* inputName);
