// The files a run writes besides the report.
#pragma once

#include "driver/report.h"

// The JSON Lines record of every game (--json), flushed with the report.
extern thread_local ReportFile Records;

// Writes out what the file holds pending; false once a write has failed.
bool FlushFile(ReportFile& file);

// The settled current game, reported or not, into the JSON record and the
// summary, where they are asked for.
void RecordSettledGame(bool reported);
