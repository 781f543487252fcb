// The report: the doubtful games in plain text, CR LF line ends, flushed
// after every game on one thread and after every chunk on several.
#pragma once

#include <memory>
#include <string>

#include "output/game_output.h"

// The report's texts ("Analyze result:", "insuff.material", "Result  :")
// are kept byte for byte on purpose: stored reports and the scripts that
// read them depend on every one of them.

inline constexpr std::string_view RULE_LINE =
    "=============================================================================";

// The report on the open descriptor, its header held to be written out;
// with `noteDuplicates` a game that repeats an earlier one says so.
std::unique_ptr<GameOutput> MakeReportOutput(int descriptor, std::string name, std::string_view inputName,
                                             std::int16_t threshold, bool noteDuplicates = false);

// The parts of a game's block that depend on the game alone, which a
// worker of the threaded run makes ahead (PreparedTexts): from the end of
// its head ("Game 12: White-Black") to "Warning level :", and from the end
// of the level's line to its notes.
void AppendReportBeforeLevel(std::string& out, const CheckedGame& game);
void AppendReportAfterLevel(std::string& out, const CheckedGame& game);

// The block of a reported game, as the report writes it.
void AppendGameBlock(std::string& out, const CheckedGame& game, bool noteDuplicates = false);
