#include "run/run_plan.h"

#include "common/quoted.h"
#include "output/output_paths.h"

namespace {

PlannedOutput PlannedFile(OutputKind kind, const char* path, const char* fileKind, const char* noun,
                         const char* standardName) {
    PlannedOutput output;
    output.Kind = kind;
    output.Path = path;
    output.ToStandardOutput = NamesStandardOutput(path);
    output.FileKind = fileKind;
    output.Noun = noun;
    output.Name = output.ToStandardOutput ? std::string("the ") + standardName + " to standard output"
                                          : std::string(fileKind) + " file " + Quoted(path);
    return output;
}

// An output that prints after the run. A spreadsheet's table is the data
// of standard output; a table for people only prints there.
PlannedOutput PlannedPrint(OutputKind kind, bool csv, const char* name) {
    PlannedOutput output;
    output.Kind = kind;
    output.ToStandardOutput = csv;
    output.Name = name;
    return output;
}

// How the problem names an output that would go to standard output.
const char* StandardOutputTaker(const PlannedOutput& output) {
    switch (output.Kind) {
        case OUTPUT_REPORT: return "the report";
        case OUTPUT_JSON: return "the JSON record";
        case OUTPUT_PAGE: return "the HTML page";
        case OUTPUT_PGN: return "the PGN file";
        case OUTPUT_SUMMARY: return "the CSV summary";
        case OUTPUT_RATINGS: return "the CSV ratings";
    }
    return "";
}

}  // namespace

bool PlanRun(const RunSettings& settings, RunPlan& plan, std::string& problem) {
    plan = RunPlan{};
    plan.Settings = settings;
    std::vector<PlannedOutput>& outputs = plan.Outputs;
    outputs.push_back(PlannedFile(OUTPUT_REPORT, settings.ReportPath, "report", "report", "report"));
    if (settings.JsonPath != nullptr)
        outputs.push_back(PlannedFile(OUTPUT_JSON, settings.JsonPath, "JSON", "JSON file", "JSON record"));
    if (settings.HtmlPath != nullptr) {
        outputs.push_back(PlannedFile(OUTPUT_PAGE, settings.HtmlPath, "HTML", "HTML file", "HTML page"));
        outputs.back().Replaces = true;
    }
    // Written whole, in place of the old file, like the page.
    if (settings.PgnPath != nullptr) {
        outputs.push_back(PlannedFile(OUTPUT_PGN, settings.PgnPath, "PGN", "PGN file", "PGN file"));
        outputs.back().Replaces = true;
    } else if (settings.SelectsGames) {
        problem = "option '--select' needs --write-pgn";
        return false;
    }
    if (settings.Summary != SUMMARY_NONE)
        outputs.push_back(PlannedPrint(OUTPUT_SUMMARY, settings.Summary == SUMMARY_CSV, "the summary"));
    // After the summary, and where it goes.
    if (settings.Ratings != RATINGS_NONE) {
        outputs.push_back(PlannedPrint(OUTPUT_RATINGS, settings.Ratings == RATINGS_CSV, "the ratings"));
    } else if (settings.Anchor != nullptr) {
        problem = "option '--anchor' needs --ratings";
        return false;
    }

    const char* takers[2];
    int taken = 0;
    for (const PlannedOutput& output : outputs)
        if (output.ToStandardOutput && taken++ < 2) takers[taken - 1] = StandardOutputTaker(output);
    if (taken > 1) {
        problem = std::string("only one output may go to standard output, but ") + takers[0] + " and " + takers[1] +
                  " both do";
        return false;
    }
    plan.StandardOutputTaken = taken > 0;
    for (PlannedOutput& output : outputs)
        if ((output.Kind == OUTPUT_SUMMARY || output.Kind == OUTPUT_RATINGS) && !output.ToStandardOutput)
            output.ToStandardError = plan.StandardOutputTaken;

    // The record shows the tags of the record; it, the summary, the page
    // and the report's note tell duplicates, by the players, the Round tag
    // and the moves.
    const bool json = settings.JsonPath != nullptr;
    const bool namesPlayers =
        json || settings.HtmlPath != nullptr || settings.Summary != SUMMARY_NONE || settings.Ratings != RATINGS_NONE;
    plan.FindDuplicates = namesPlayers || settings.NoteDuplicates;
    plan.Reading = settings.Reading;
    if (json) plan.Reading.RecordTags = JSON_RECORD_TAGS;
    // The record, the summary and the page name the players by their own tags, read whole.
    plan.Reading.WholeNames = namesPlayers;
    plan.Reading.KeyStarts = settings.Ratings != RATINGS_NONE;
    // The PGN written leaves duplicates out, and holds each game as read.
    if (settings.PgnPath != nullptr) {
        plan.FindDuplicates = true;
        plan.Reading.KeepText = true;
    }
    if (plan.FindDuplicates) {
        plan.Reading.RecordTags |= DUPLICATE_KEY_TAGS;
        plan.Reading.KeyMoves = true;
    }
    return true;
}
