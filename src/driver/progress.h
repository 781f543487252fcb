// A progress line on standard error while a long run goes on, shown only
// when standard error is a terminal.
#pragma once

// Notes the start of the run; `inputDescriptor` gives the size to show
// when the input is a regular file.
void StartProgress(int inputDescriptor);

// Called after every game; rewrites the line a few times a second once
// the run has taken more than a second.
void UpdateProgress();
// The same, when the input is read on another thread, which has taken
// `bytesRead` bytes of it.
void UpdateProgressAt(unsigned long long bytesRead);

// Clears the line, if one was shown.
void EndProgress();
