// Stopping the run by a signal at a whole line of every output.
#pragma once

// Sets up the handling of the interrupt, termination and hang-up signals
// (those not ignored when the run starts): one that comes while an output
// file is being written is held until the write has ended, so that a
// stopped run leaves whole lines and report blocks; at any other moment
// it stops the run at once. The run then ends by that signal, as it would
// without the handling.
void HoldStopSignalsDuringWrites();

// Around every write of an output file; the end of the last write in
// progress stops the run by a signal held meanwhile.
void BeginOutputWrite();
void EndOutputWrite();
