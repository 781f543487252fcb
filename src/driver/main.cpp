#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "driver/run.h"
#include "driver/stop_signals.h"

int main(int argc, char** argv) {
    std::string problem;
    const CommandAction action = ParseCommandLine(argc - 1, argv + 1, problem);
    if (action == COMMAND_BAD_OPTION) {
        std::fputs((problem + "\n").c_str(), stderr);
        WriteUsageToStandardError();
        return 2;
    }
    WriteBanner();
    if (action == COMMAND_VERSION) return 0;
    if (action == COMMAND_HELP) {
        WriteHelp();
        return 0;
    }
    if (action == COMMAND_USAGE) {
        WriteUsage();
        return 0;
    }
    HoldStopSignalsDuringWrites();
    const int status = CheckFile();
    std::fflush(stdout);
    return status;
}
