/*
 * Parses the arguments, settles who may use standard output, and runs the check or prints the text
 * asked for. The exit status is 2 for a bad command line and 1 for a failed run or a failed write
 * to standard output.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "common/run_settings.h"
#include "driver/command_line.h"
#include "driver/run.h"
#include "driver/standard_output.h"
#include "driver/stop_signals.h"

namespace {

// A failed write to standard output fails the run as a failed write to
// any other output does.
int WithStandardOutputWritten(int status) {
    // An earlier failure keeps its own status; only a 0 turns into 1.
    if (FlushStandardOutput()) return status;
    std::fprintf(stderr, "tarnwick: cannot write standard output: %s\n", std::strerror(StandardOutputError()));
    return status != 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string problem;
    CommandAction action = ParseCommandLine(argc - 1, argv + 1, problem);
    if (action == COMMAND_RUN && !ClaimStandardOutput(problem)) action = COMMAND_BAD_OPTION;
    if (action == COMMAND_BAD_OPTION) {
        std::fputs((problem + "\n").c_str(), stderr);
        WriteUsageToStandardError();
        return 2;
    }
    // The banner moves to standard error when an output has claimed standard output, so that the
    // output holds nothing else.
    WriteBanner(Settings.StandardOutputTaken ? stderr : stdout);
    int status = 0;
    if (action == COMMAND_HELP) {
        WriteHelp();
    } else if (action == COMMAND_USAGE) {
        WriteUsage();
    } else if (action == COMMAND_RUN) {
        HoldStopSignalsDuringWrites();
        status = CheckFile();
    }
    return WithStandardOutputWritten(status);
}
