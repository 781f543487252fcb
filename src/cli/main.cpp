#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cli/command_line.h"
#include "common/sanitizers.h"
#include "output/out_of_memory.h"
#include "output/standard_output.h"
#include "output/stop_signals.h"
#include "run/run.h"

namespace {

// Builds that look for leaks let the run's memory go before the exit.
constexpr bool LEAKS_LOOKED_FOR = ADDRESS_SANITIZER || LEAK_SANITIZER;

// A failed write to standard output fails the run as a failed write to
// any other output does.
int WithStandardOutputWritten(int status) {
    if (FlushStandardOutput()) return status;
    std::fprintf(stderr, "tarnwick: cannot write standard output: %s\n", std::strerror(StandardOutputError()));
    return status != 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = ParseCommandLine(argc - 1, argv + 1);
    RunPlan plan;
    if (line.Action == COMMAND_RUN && !PlanRun(line.Settings, plan, line.Problem)) {
        line.Action = COMMAND_BAD_OPTION;
        line.Problem = "tarnwick: " + line.Problem;
    }
    if (line.Action == COMMAND_BAD_OPTION) {
        std::fputs((line.Problem + "\n").c_str(), stderr);
        WriteUsageToStandardError();
        return 2;
    }
    WriteBanner(plan.StandardOutputTaken ? stderr : stdout);
    int status = 0;
    std::unique_ptr<Run> finished;
    if (line.Action == COMMAND_HELP) {
        WriteHelp();
    } else if (line.Action == COMMAND_USAGE) {
        WriteUsage();
    } else if (line.Action == COMMAND_RUN) {
        EndRunOutOfMemoryWithAMessage();
        HoldStopSignalsDuringWrites();
        status = CheckFile(plan, finished);
    }
    status = WithStandardOutputWritten(status);
    // A run that finished on a stopping signal ends by it now.
    EndByHeldStopSignal();
    // Every output is closed and standard output written: the run's memory
    // (tens of megabytes, in blocks and heaps on every core) goes with the
    // process at once, rather than block by block and then with the
    // process. Builds that look for leaks let it go first.
    if (!LEAKS_LOOKED_FOR) std::_Exit(status);
    return status;
}
