/*
 * Plans a run from the settings, feeds it the bytes through a memory file and gathers the outputs
 * in strings. The order at the end matters: the outputs are closed before the summary stream, and
 * the stream before its buffer is read.
 */
#include "support/memory_run.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/memory_file.h"

MemoryRun RunInMemory(const std::string& bytes, const RunSettings& settings, bool threads) {
    // Only names left null are filled in, on a copy, since the caller's settings are const.
    RunSettings named = settings;
    if (named.InputName == nullptr) named.InputName = "in.pgn";
    if (named.ReportPath == nullptr) named.ReportPath = "out.res";
    RunPlan plan;
    std::string problem;
    if (!PlanRun(named, plan, problem)) throw std::invalid_argument(problem);
    Run run(plan);
    const int input = MemoryFile("input", bytes.data(), bytes.size());
    char* summaryText = nullptr;
    std::size_t summarySize = 0;
    std::FILE* summary = open_memstream(&summaryText, &summarySize);
    OpenInputStream(*run.Input, input, named.Pipeline.Threads != 1);
    // The file outputs are held in memory.
    MemoryRun result;
    for (const PlannedOutput& output : plan.Outputs) {
        run.Outputs.push_back(MakeOutput(plan, output, -1, summary));
        std::string* held = output.Kind == OUTPUT_REPORT ? &result.Report
                            : output.Kind == OUTPUT_JSON ? &result.Records
                            : output.Kind == OUTPUT_PAGE ? &result.Page
                            : output.Kind == OUTPUT_PGN  ? &result.Pgn
                                                         : nullptr;
        // Kinds without a string of their own here are left as MakeOutput built them.
        if (held != nullptr) run.Outputs.back()->HoldInMemory(*held);
    }
    result.Written = threads ? CheckInputOnThreads(run) : CheckInputOnOneThread(run);
    result.ReadFailed = run.Reading->Source.ReadFailed;
    result.Games = run.GameNumber;
    // Closed as the run's end closes them: the summary prints then.
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) {
        int error = 0;
        output->Close(true, error);
    }
    // open_memstream brings the pointer and size up to date only on a flush or close, so the text
    // is copied after this. The buffer is the caller's to free.
    std::fclose(summary);
    result.Summary.assign(summaryText, summarySize);
    std::free(summaryText);
    CloseInputStream(*run.Input);
    return result;
}
