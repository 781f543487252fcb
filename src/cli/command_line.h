// The command line: options, the positional arguments, the banner, the
// usage text and the warning threshold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "run/run_settings.h"

// What the command line asks for.
enum CommandAction { COMMAND_RUN, COMMAND_USAGE, COMMAND_HELP, COMMAND_VERSION, COMMAND_BAD_OPTION };

struct CommandLine {
    CommandAction Action;
    RunSettings Settings;  // for COMMAND_RUN
    std::vector<const char*> Positional;
    std::string Problem;  // for COMMAND_BAD_OPTION: the message line
};

// Reads the options and gathers the positional arguments in their order:
// the input, the report and the warning level. An argument that begins
// with "--" is an option wherever it stands, "--" alone ends the options,
// and every other argument ("-" and "-1" too) is positional. The settings
// keep pointers into the arguments.
CommandLine ParseCommandLine(int count, char** arguments);

// The banner line, on standard output unless an output goes there.
void WriteBanner(std::FILE* stream);
// The usage text, on standard output or (after a bad option) on standard error.
void WriteUsage();
void WriteUsageToStandardError();
// The usage text and one line for each option.
void WriteHelp();

// The third argument as a level: blanks in front, a sign, then decimal
// digits or "$" and hexadecimal digits; anything else, or a value outside
// the signed 32-bit range, gives 0. The low 16 bits are kept, signed.
std::int16_t ParseWarningThreshold(const char* argument);
