// One run over the input: the loop of the system and the state that
// belongs to the run rather than to a game.
#pragma once

#include <cstdint>

#include "common/result.h"

// From the command line; a game is reported when its level exceeds it.
extern constinit thread_local std::int16_t WarningThreshold;
// Games found so far, reported or not: the number shown in a game's block.
extern constinit thread_local std::int64_t GameNumber;
// Games written to the report so far.
extern constinit thread_local std::int64_t ReportedCount;

// The whole run over the files named by Command; returns the exit status.
int CheckFile();

// The run over the opened input (Source) into the opened report
// (Report.Descriptor), with WarningThreshold set: header, every game, and
// the closing line unless the input failed. False when the report could
// not be written.
bool CheckOpenedInput(const char* inputName);

// The games from the read position of Source to the end of the input, and
// the closing line unless the input failed: the loop of CheckOpenedInput.
// GameNumber, ReportedCount and the tags of the game before carry on as
// they stand.
bool CheckRestOfInput();

// The run's start and end around the loop: the outputs emptied, the
// header written and the counts reset; the closing line unless the input
// failed, the outputs flushed. Both false when an output could not be
// written (FinishCheckedInput also when `writing` is false already).
bool StartCheckedInput(const char* inputName);
bool FinishCheckedInput(bool writing);

// The same loop without the closing line, which pauses (setting `paused`)
// between two games once the read position has reached the input offset
// `pauseAt` while reading from the input itself: where the threaded run
// takes over. False when the report could not be written.
bool CheckGamesUntil(std::int64_t pauseAt, bool& paused);

// Settles the current game's verdict and warning level after its analysis;
// true when the game is to be reported.
bool SettleVerdict();

// The parts of settling: the verdict and level from the claims (nothing
// here depends on the tags), and whether a game is reported.
void SettleClaims();
bool IsReported(ResultCode header, ResultCode movetext, ResultCode analysed, std::int16_t level);
