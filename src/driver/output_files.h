// The files a run writes besides the report, and the one rule for every
// output path: none may name the input or another output.
#pragma once

#include "driver/report.h"

// The JSON Lines record of every game (--json), flushed with the report.
extern thread_local ReportFile Records;

// True when the two paths name the same file, under any spelling or
// through a link; for a file that does not exist yet, when they name the
// same place in the same folder.
bool SamePlace(const char* first, const char* second);

// True when the path names the open input.
bool NamesInput(const char* path);

// Writes out what the file holds pending; false once a write has failed.
bool FlushFile(ReportFile& file);

// The settled current game, reported or not, into the JSON record and the
// summary, where they are asked for.
void RecordSettledGame(bool reported);
