// A run over an opened input: its outputs made, and its games checked on
// one thread or on all cores.
#include <sched.h>

#include <cstdio>

#include "output/json_output.h"
#include "output/page_output.h"
#include "output/report_output.h"
#include "run/game_loop.h"
#include "run/parallel_run.h"

namespace {

std::string Quoted(const char* name) { return std::string("'") + name + "'"; }

// How the failure messages name an output: "report file 'r.res'", "the
// JSON record to standard output".
std::string OutputName(const char* kind, const char* noun, const char* path, bool toStandardOutput) {
    if (toStandardOutput) return std::string("the ") + noun + " to standard output";
    return std::string(kind) + " file " + Quoted(path);
}

// More than one thread to run on; the threaded run itself waits until
// the input has yielded enough bytes to pay for its threads.
bool UseAllCores(const PipelineSettings& pipeline) {
    return pipeline.Threads != 1 && (pipeline.Threads != 0 || AvailableCores() >= 2);
}

}  // namespace

int AvailableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    const int count = CPU_COUNT(&cores);
    return count > 0 ? count : 1;
}

void MakeOutputs(Run& run, int report, int json, int page, std::FILE* summaryStream) {
    const RunSettings& settings = run.Settings;
    // The record shows the tags of the record; it, the summary, the page
    // and the report's note tell duplicates, by the players, the Round tag
    // and the moves.
    run.FindDuplicates = settings.JsonPath != nullptr || settings.HtmlPath != nullptr ||
                         settings.Summary != SUMMARY_NONE || settings.NoteDuplicates;
    ReadOptions& reading = run.Settings.Reading;
    if (settings.JsonPath != nullptr) reading.RecordTags = JSON_RECORD_TAGS;
    // The record, the summary and the page name the players by their own tags, read whole.
    reading.WholeNames = settings.JsonPath != nullptr || settings.HtmlPath != nullptr || settings.Summary != SUMMARY_NONE;
    if (run.FindDuplicates) {
        reading.RecordTags |= DUPLICATE_KEY_TAGS;
        reading.KeyMoves = true;
    }
    run.Outputs.push_back(MakeReportOutput(
        report, OutputName("report", "report", settings.ReportPath, settings.ReportToStandardOutput),
        settings.InputName, settings.Threshold, settings.NoteDuplicates));
    if (settings.JsonPath != nullptr)
        run.Outputs.push_back(
            MakeJsonOutput(json, OutputName("JSON", "JSON record", settings.JsonPath, settings.JsonToStandardOutput)));
    if (settings.HtmlPath != nullptr)
        run.Outputs.push_back(MakePageOutput(
            page, OutputName("HTML", "HTML page", settings.HtmlPath, settings.HtmlToStandardOutput),
            settings.InputName));
    if (settings.Summary != SUMMARY_NONE) run.Outputs.push_back(MakeSummaryOutput(settings.Summary, summaryStream));
}

bool CheckInputOnOneThread(Run& run) {
    OpenCharSource(run.Reading->Source, *run.Input, run.Settings.WindowSize);
    if (!StartGames(run)) return FinishGames(run, false);
    bool paused;
    return FinishGames(run, CheckGamesUntil(run, INT64_MAX, paused));
}

bool CheckInput(Run& run) {
    return UseAllCores(run.Settings.Pipeline) ? CheckInputOnThreads(run) : CheckInputOnOneThread(run);
}
