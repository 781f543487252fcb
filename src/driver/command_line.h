// The command line: options, the positional arguments, the banner, the
// usage text and the warning threshold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct CommandLine {
    int Count;  // positional arguments
    char** Arguments;  // Arguments[0] is the first positional argument
};

extern constinit thread_local CommandLine Command;

// What the command line asks for.
enum CommandAction { COMMAND_RUN, COMMAND_USAGE, COMMAND_HELP, COMMAND_VERSION, COMMAND_BAD_OPTION };

// Reads the options into Settings (and Parallel) and gathers the positional
// arguments, in their order, at the front of `arguments` for Command. An
// argument that begins with "--" is an option wherever it stands, "--"
// alone ends the options, and every other argument ("-" and "-1" too) is
// positional. COMMAND_BAD_OPTION sets `problem` to the message line.
CommandAction ParseCommandLine(int count, char** arguments, std::string& problem);

// After ParseCommandLine: which output goes to standard output ("-", or a
// path naming it); false, with `problem` set, when more than one would.
bool ClaimStandardOutput(std::string& problem);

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
