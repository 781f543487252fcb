// The whole run of the command line: the input opened, every output
// checked and opened, the games checked, every failure said in one line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/quoted.h"
#include "output/output_paths.h"
#include "output/standard_output.h"
#include "output/stop_signals.h"
#include "run/run.h"

namespace {

void Complain(const std::string& what, int error) {
    std::string message = "tarnwick: " + what;
    if (error != 0) message += std::string(": ") + std::strerror(error);
    message += "\n";
    FlushStandardOutput();
    std::fputs(message.c_str(), stderr);
}

// Checks and opens every output before any is created or emptied, and
// makes the run's outputs on them; false, with the message written, when
// one cannot be written.
bool OpenAllOutputs(Run& run) {
    const std::vector<PlannedOutput>& planned = run.Plan.Outputs;
    std::vector<OutputRequest> files;
    for (const PlannedOutput& output : planned) {
        if (output.Path == nullptr) continue;
        OutputRequest& request = files.emplace_back();
        request.Kind = output.FileKind;
        request.Noun = output.Noun;
        request.Path = output.Path;
        request.ToStandardOutput = output.ToStandardOutput;
        request.Replaces = output.Replaces;
    }
    std::string problem;
    if (!OpenOutputs(files.data(), files.size(), run.Input->Descriptor, problem)) {
        Complain(problem, 0);
        return false;
    }
    // Each planned output with its file, in the plan's order.
    std::vector<OutputRequest>::iterator file = files.begin();
    for (const PlannedOutput& output : planned) {
        OutputRequest* request = output.Path != nullptr ? &*file++ : nullptr;
        run.Outputs.push_back(MakeOutput(run.Plan, output, request != nullptr ? request->Descriptor : -1,
                                         output.ToStandardError ? stderr : stdout));
        if (request == nullptr) continue;
        GameOutput& made = *run.Outputs.back();
        if (request->Emptying != nullptr) made.WaitForEmptying(std::move(request->Emptying));
        if (request->Emptied) made.MarkEmptied();
        if (request->OldFile != nullptr) made.HoldOldFile(std::move(request->OldFile));
        if (!request->Replaces) continue;
        made.ReplaceAtEnd(request->TemporaryPath, request->FinalPath);
        // A stopped run still gives that output whole: it ends between two
        // games, and a read that would wait for the input looks out for it.
        run.FinishOnStop = true;
        FinishRunOnStopSignals();
        run.Input->StopFlag = &StopSignalFlag();
    }
    return true;
}

}  // namespace

int CheckFile(const RunPlan& plan, std::unique_ptr<Run>& finished) {
    finished = std::make_unique<Run>(plan);
    Run& run = *finished;
    const RunSettings& settings = plan.Settings;
    const char* inputName = settings.InputName;
    InputStream& input = *run.Input;
    // xz input may be decoded on threads of its own unless the run keeps to one.
    const bool decoderThreads = settings.Pipeline.Threads != 1;
    // "-" reads standard input.
    if (std::strcmp(inputName, "-") == 0) {
        OpenInputStream(input, STDIN_FILENO, decoderThreads);
    } else if (!OpenInputStream(input, inputName, decoderThreads)) {
        Complain("cannot open input file " + Quoted(inputName), input.Error);
        return 1;
    }
    if (input.FormatUnsupported) {
        // Only zstd support can be missing from a build.
        const std::string format = FormatName(input.Format);
        Complain("cannot read input file " + Quoted(inputName) + ": it is " + format +
                     "-compressed, and this build has no " + format + " support (install libzstd-dev and rebuild)",
                 0);
        CloseInputStream(input);
        return 1;
    }
    if (input.UnreadableAtOpen) {
        Complain("cannot read input file " + Quoted(inputName) + ": " + input.ErrorText, 0);
        CloseInputStream(input);
        return 1;
    }
    if (input.Binary) {
        Complain("cannot read input file " + Quoted(inputName) +
                     ": it holds binary data (NUL bytes), not PGN text or an archive this build reads",
                 0);
        CloseInputStream(input);
        return 1;
    }
    if (!OpenAllOutputs(run)) {
        CloseInputStream(input);
        return 1;
    }

    StartProgress(run.Shown, input.Descriptor);
    const bool writing = CheckInput(run);
    EndProgress(run.Shown);
    int status = 0;
    // A stop may cut the input short; that is no failure to read it.
    if (run.Reading->Source.ReadFailed && !run.Stopped) {
        if (input.ErrorText != nullptr)
            Complain("cannot read input file " + Quoted(inputName) + ": " + input.ErrorText, 0);
        else
            Complain("cannot read input file " + Quoted(inputName), input.Error);
        status = 1;
    }
    if (!writing) {
        for (const std::unique_ptr<GameOutput>& output : run.Outputs)
            if (output->FailureStopsRun() && output->WriteFailed())
                Complain("cannot write " + output->Name(), output->WriteError());
        status = 1;
    }
    if (run.CommentCutGames > 0) {
        const bool one = run.CommentCutGames == 1;
        Complain(std::to_string(run.CommentCutGames) + (one ? " game has comments on its moves" : " games have comments on their moves") +
                     " that the Winboard rules take for a result comment; --comments=any replays " +
                     (one ? "it" : "them") + " whole",
                 0);
    }
    if (run.FenTagGamesNotSetUp > 0) {
        const bool one = run.FenTagGamesNotSetUp == 1;
        Complain(std::to_string(run.FenTagGamesNotSetUp) + (one ? " game has a FEN tag" : " games have a FEN tag") +
                     " and " + (one ? "was" : "were") + " replayed from the standard start; --setup replays " +
                     (one ? "it" : "them") + " from the FEN",
                 0);
    }
    if (run.SwallowingGames > 0) {
        const std::string first = std::to_string(run.FirstSwallowingGame);
        Complain(run.SwallowingGames == 1
                     ? "game " + first + " has a comment not closed before the next game, whose tags it took in"
                     : std::to_string(run.SwallowingGames) +
                           " games have a comment not closed before the next game, whose tags it took in (the "
                           "first: game " +
                           first + ")",
                 0);
    }
    if (status == 0 && run.GameNumber == 0 && input.Consumed > 0)
        Complain(std::strcmp(inputName, "-") == 0 ? std::string("no games found in standard input")
                                                  : "no games found in " + Quoted(inputName),
                 0);
    CloseInputStream(input);
    // Every output is written as usual first.
    const bool failOn = status == 0 && run.FailOnMatched;
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) {
        int error = 0;
        if (!output->Close(status == 0 && !run.Stopped, error) && status == 0) {
            Complain("cannot write " + output->Name(), error);
            status = 1;
        }
    }
    if (status == 0 && failOn) status = 3;
    return status;
}
