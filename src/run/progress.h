// A progress line on standard error while a long run goes on, shown only
// when standard error is a terminal.
#pragma once

#include <cstdint>

struct Progress {
    bool Enabled = false;
    bool Shown = false;
    double Start = 0;
    double LastShown = 0;
    unsigned long long TotalBytes = 0;  // 0 when unknown
};

// Notes the start of the run; `inputDescriptor` gives the size to show
// when the input is a regular file.
void StartProgress(Progress& progress, int inputDescriptor);

// Called after every game or chunk of games, with the input's bytes read
// so far and the run's counts; rewrites the line a few times a second
// once the run has taken more than a second.
void UpdateProgress(Progress& progress, unsigned long long bytesRead, std::int64_t games, std::int64_t reported);

// Clears the line, if one was shown.
void EndProgress(Progress& progress);
