// The summary (--summary): the tally of the run's games, printed after
// the run as an aligned table or as CSV, unless the run failed.
#pragma once

#include <cstdio>
#include <memory>

#include "output/game_output.h"

enum SummaryForm { SUMMARY_NONE, SUMMARY_TABLE, SUMMARY_CSV };

// Printed on `stream` (standard output, or standard error when another
// output takes standard output).
std::unique_ptr<GameOutput> MakeSummaryOutput(SummaryForm form, std::FILE* stream);
