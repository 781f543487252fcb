// A run over an opened input: its outputs made, and its games checked on
// one thread or on all cores.
#include <sched.h>

#include <cstdio>

#include "output/json_output.h"
#include "output/page_output.h"
#include "output/pgn_output.h"
#include "output/ratings_output.h"
#include "output/report_output.h"
#include "run/game_loop.h"

namespace {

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

std::unique_ptr<GameOutput> MakeOutput(const RunPlan& plan, const PlannedOutput& output, int descriptor,
                                       std::FILE* stream) {
    const RunSettings& settings = plan.Settings;
    switch (output.Kind) {
        case OUTPUT_REPORT:
            return MakeReportOutput(descriptor, output.Name, settings.InputName, settings.Threshold,
                                    settings.NoteDuplicates);
        case OUTPUT_JSON: return MakeJsonOutput(descriptor, output.Name);
        case OUTPUT_PAGE:
            return MakePageOutput(descriptor, output.Name, settings.InputName, settings.Ratings != RATINGS_NONE,
                                  settings.Anchor != nullptr ? settings.Anchor : "", UseAllCores(settings.Pipeline));
        case OUTPUT_PGN:
            return MakePgnOutput(descriptor, output.Name, settings.SelectsGames ? &settings.Select : nullptr);
        case OUTPUT_SUMMARY: return MakeSummaryOutput(settings.Summary, stream);
        case OUTPUT_RATINGS:
            return MakeRatingsOutput(settings.Ratings, settings.Anchor != nullptr ? settings.Anchor : "", stream);
    }
    return nullptr;
}

bool CheckInputOnOneThread(Run& run) {
    OpenCharSource(run.Reading->Source, *run.Input, run.Plan.Settings.WindowSize);
    if (!StartGames(run)) return FinishGames(run, false);
    bool paused;
    return FinishGames(run, CheckGamesUntil(run, INT64_MAX, paused));
}

bool CheckInput(Run& run) {
    return UseAllCores(run.Plan.Settings.Pipeline) ? CheckInputOnThreads(run) : CheckInputOnOneThread(run);
}
