#include "support/memory_run.h"

#include <cstdio>
#include <cstdlib>

#include "support/memory_file.h"

MemoryRun RunInMemory(const std::string& bytes, const RunSettings& settings, bool threads) {
    RunSettings named = settings;
    if (named.InputName == nullptr) named.InputName = "in.pgn";
    if (named.ReportPath == nullptr) named.ReportPath = "out.res";
    Run run(named);
    const int input = MemoryFile("input", bytes.data(), bytes.size());
    char* summaryText = nullptr;
    std::size_t summarySize = 0;
    std::FILE* summary = open_memstream(&summaryText, &summarySize);
    OpenInputStream(*run.Input, input, named.Pipeline.Threads != 1);
    // The file outputs are held in memory, in the order they are made:
    // the report, then the JSON record and the page where asked for.
    MakeOutputs(run, -1, -1, -1, summary);
    MemoryRun result;
    std::string* held[] = {&result.Report, &result.Records, &result.Page};
    std::size_t next = 0;
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) {
        if (next == 1 && named.JsonPath == nullptr) ++next;
        if (next < std::size(held)) output->HoldInMemory(*held[next++]);
    }
    result.Written = threads ? CheckInputOnThreads(run) : CheckInputOnOneThread(run);
    result.ReadFailed = run.Reading->Source.ReadFailed;
    result.Games = run.GameNumber;
    // Closed as the run's end closes them: the summary prints then.
    for (const std::unique_ptr<GameOutput>& output : run.Outputs) {
        int error = 0;
        output->Close(true, error);
    }
    std::fclose(summary);
    result.Summary.assign(summaryText, summarySize);
    std::free(summaryText);
    CloseInputStream(*run.Input);
    return result;
}
