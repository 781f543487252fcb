// The command line: banner, usage text and the warning threshold.
#pragma once

#include <cstdint>

struct CommandLine {
    int Count;  // arguments after the program name
    char** Arguments;  // Arguments[0] is the first argument after the name
};

extern constinit thread_local CommandLine Command;

void WriteBanner();
void WriteUsage();

// The third argument as a level: blanks in front, a sign, then decimal
// digits or "$" and hexadecimal digits; anything else, or a value outside
// the signed 32-bit range, gives 0. The low 16 bits are kept, signed.
std::int16_t ParseWarningThreshold(const char* argument);
