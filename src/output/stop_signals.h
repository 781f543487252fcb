// Stopping the run by a signal at a whole line of every output.
#pragma once

#include <atomic>
#include <string>

// Sets up the handling of the interrupt, termination and hang-up signals
// (those not ignored when the run starts): one that comes while an output
// file is being written is held until the write has ended, so that a
// stopped run leaves whole lines and report blocks; at any other moment
// it stops the run at once. The run then ends by that signal, as it would
// without the handling.
void HoldStopSignalsDuringWrites();

// For a run with an output that is written whole or not at all (the
// page): a stopping signal no longer ends the process at once but is
// held for the run to see (StopSignalFlag), which then ends between two
// games, writes its outputs as a stopped run's, and ends by the signal
// (EndByHeldStopSignal). A second signal ends the process at once, the
// temporary files named by RemoveIfForcedToStop removed.
void FinishRunOnStopSignals();

// The signal held, 0 for none; the same flag the readers of a blocking
// input look at.
const std::atomic<int>& StopSignalFlag();
inline bool StopRequested() { return StopSignalFlag().load(std::memory_order_relaxed) != 0; }

// At the program's end: ends it by the signal held, if any.
void EndByHeldStopSignal();

// A temporary file to remove should a second signal end the process at
// once; forgotten again once it has been renamed or removed.
void RemoveIfForcedToStop(const std::string& path);
void ForgetRemoval(const std::string& path);
// Removes them now: for a process that ends at once, without its run's end.
void RemoveTemporaryFilesNow();

// Around every write of an output file; the end of the last write in
// progress stops the run by a signal held meanwhile.
void BeginOutputWrite();
void EndOutputWrite();
