#include "support/memory_run.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/memory_file.h"

MemoryRun RunInMemory(const std::string& bytes, const RunSettings& settings, bool threads) {
    RunSettings named = settings;
    if (named.InputName == nullptr) named.InputName = "in.pgn";
    if (named.ReportPath == nullptr) named.ReportPath = "out.res";
    Run run(named);
    const int input = MemoryFile("input", bytes.data(), bytes.size());
    const int report = memfd_create("report", 0);
    const int records = named.JsonPath != nullptr ? memfd_create("records", 0) : -1;
    const int page = named.HtmlPath != nullptr ? memfd_create("page", 0) : -1;
    char* summaryText = nullptr;
    std::size_t summarySize = 0;
    std::FILE* summary = open_memstream(&summaryText, &summarySize);
    OpenInputStream(*run.Input, input, named.Pipeline.Threads != 1);
    // The outputs close what they are given: copies, so that these stay
    // open to be read.
    MakeOutputs(run, dup(report), records >= 0 ? dup(records) : -1, page >= 0 ? dup(page) : -1, summary);
    MemoryRun result;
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
    result.Report = ReadMemoryFile(report);
    if (records >= 0) result.Records = ReadMemoryFile(records);
    if (page >= 0) result.Page = ReadMemoryFile(page);
    CloseInputStream(*run.Input);
    for (const int descriptor : {report, records, page})
        if (descriptor >= 0) close(descriptor);
    return result;
}
