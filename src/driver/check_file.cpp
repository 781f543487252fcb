/*
 * Takes one PGN input through a whole run, from opening it to the exit status. CheckFile opens the
 * input before the outputs, picks the single-threaded or the parallel path, then reports failures
 * and closes what was opened. On the single-threaded path StartCheckedInput, CheckGamesUntil and
 * FinishCheckedInput run in that order. Each game is read into the shared Game record, analysed,
 * settled by SettleVerdict and only then written. The counters and the threshold are thread-local,
 * so a value set on one thread is not seen on another.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "analysis/verdict.h"
#include "common/game_record.h"
#include "common/run_settings.h"
#include "driver/command_line.h"
#include "driver/html_page.h"
#include "driver/output_files.h"
#include "driver/output_paths.h"
#include "driver/parallel_run.h"
#include "driver/standard_output.h"
#include "driver/progress.h"
#include "driver/report.h"
#include "driver/run.h"
#include "driver/summary.h"
#include "engine/history.h"
#include "notation/fen.h"
#include "pgn/char_source.h"
#include "pgn/decompress.h"
#include "pgn/movetext.h"
#include "pgn/tag_section.h"

// A level must be strictly above this to be reported for its own sake: with 2, level 3 is and
// level 2 is not.
constinit thread_local std::int16_t WarningThreshold{};
// Starts at 0 and goes up once a tag section has been read, so the first game is 1 and 0 after the
// run means that no game was found.
constinit thread_local std::int64_t GameNumber{};
constinit thread_local std::int64_t ReportedCount{};

namespace {

// Standard output is flushed first, so that text already held there comes out before the message.
// An `error` of 0 leaves out the system's reason.
void Complain(const std::string& what, int error) {
    std::string message = "tarnwick: " + what;
    if (error != 0) message += std::string(": ") + std::strerror(error);
    message += "\n";
    FlushStandardOutput();
    std::fputs(message.c_str(), stderr);
}

std::string Quoted(const char* name) {
    return std::string("'") + name + "'";
}

// More than one thread to run on; the threaded run itself waits until
// the input has yielded enough bytes to pay for its threads.
bool UseAllCores() {
    // 0 leaves the choice to the machine: 1 thread gives false, 4 gives true even on a single
    // core, and 0 gives true only with two cores or more.
    return Parallel.Threads != 1 && (Parallel.Threads != 0 || AvailableCores() >= 2);
}

// How the failure messages name an output: "report file 'r.res'", "the
// JSON record to standard output".
std::string OutputName(const char* kind, const char* noun, const char* path, bool toStandardOutput) {
    if (toStandardOutput) return std::string("the ") + noun + " to standard output";
    return std::string(kind) + " file " + Quoted(path);
}

// The failure flag has to be cleared here, because FlushFile writes nothing to a file that has it
// set.
void ResetOutput(ReportFile& file, int descriptor) {
    file.Descriptor = descriptor;
    file.Pending.clear();
    file.WriteFailed = false;
    file.WriteError = 0;
}

// Closes an output the run opened; standard output stays open for the
// program's end, which checks it. False when the close reports that
// written bytes were lost.
bool CloseOutput(const ReportFile& file) {
    // On failure errno still holds the reason from close, which CheckFile puts in its message.
    return file.Descriptor == STDOUT_FILENO || close(file.Descriptor) == 0;
}

// Checks and opens every output before any is created or emptied; false,
// with the message written, when one cannot be written.
bool OpenAllOutputs(const char* reportName) {
    OutputRequest outputs[3];
    std::size_t count = 0;
    // Report, JSON, HTML, with those not asked for skipped: the descriptors are handed out below
    // in the same order. With only --html given, the page is outputs[1].
    outputs[count++] = {"report", "report", reportName, Settings.ReportToStandardOutput, -1};
    if (Settings.JsonPath != nullptr)
        outputs[count++] = {"JSON", "JSON file", Settings.JsonPath, Settings.JsonToStandardOutput, -1};
    if (Settings.HtmlPath != nullptr)
        outputs[count++] = {"HTML", "HTML file", Settings.HtmlPath, Settings.HtmlToStandardOutput, -1};
    std::string problem;
    if (!OpenOutputs(outputs, count, Source.Descriptor, problem)) {
        // Complain adds the program's name itself, so the prefix of the message is cut off. The
        // message must begin with it, as substr cuts by length alone.
        Complain(problem.substr(std::string_view("tarnwick: ").size()), 0);
        return false;
    }
    std::size_t next = 0;
    ResetOutput(Report, outputs[next++].Descriptor);
    if (Settings.JsonPath != nullptr) ResetOutput(Records, outputs[next++].Descriptor);
    if (Settings.HtmlPath != nullptr) ResetOutput(Page.File, outputs[next++].Descriptor);
    return true;
}

}  // namespace

// The two comparisons together demand that all three results agree. With 1-0 in all of them and
// level 1, a threshold of 0 reports the game and a threshold of 1 does not.
bool IsReported(ResultCode header, ResultCode movetext, ResultCode analysed, std::int16_t level) {
    return movetext == RESULT_UNFINISHED || header != movetext || movetext != analysed || level > WarningThreshold;
}

// The claims come first because they can change both the analysed result and the level that the
// test reads.
bool SettleVerdict() {
    SettleClaims();
    return IsReported(Game.HeaderResult, Game.MovetextResult, Game.AnalysedResult, Game.WarningLevel);
}

void SettleClaims() {
    // This compares the results as the replay left them. The rules below may lower the level to 1
    // again.
    if (Game.AnalysedResult != Game.MovetextResult) Game.WarningLevel = 4;
    // A game that was not replayed keeps its reason; no claim can be weighed.
    if (Game.NotReplayedReason.Length != 0) return;

    // A mate named in the comment but not on the board turns against the
    // side that claimed it, unless an arbiter awarded the game.
    if (Game.MovetextResult != RESULT_DRAW && Game.IllegalPly == 0 && !TextContains(Game.AnalysisText, "mate") &&
        (TextContains(Game.ResultComment, "mates") || TextContains(Game.ResultComment, "Mates"))) {
        if (TextContains(Game.ResultComment, "award")) {
            Game.WarningLevel = 1;
        } else {
            // Both tests read the movetext result, so the first change cannot set off the second.
            // For a movetext of 1-0 with "White mates" and no mate found, the analysed result
            // becomes 0-1, or a draw if Black lacks the material. An unfinished game matches
            // neither test and keeps its analysed result.
            if (Game.MovetextResult == RESULT_WHITE_WINS) Game.AnalysedResult = RESULT_BLACK_WINS;
            if (Game.MovetextResult == RESULT_BLACK_WINS) Game.AnalysedResult = RESULT_WHITE_WINS;
            StoreText(Game.AnalysisText, "no mate on board");
            if (Game.AnalysedResult == RESULT_BLACK_WINS && Game.BlackInsufficient) {
                Game.AnalysedResult = RESULT_DRAW;
                StoreText(Game.AnalysisText, "no mate on board,but black has insuff.material");
            } else if (Game.AnalysedResult == RESULT_WHITE_WINS && Game.WhiteInsufficient) {
                Game.AnalysedResult = RESULT_DRAW;
                StoreText(Game.AnalysisText, "no mate on board,but white has insuff.material");
            }
        }
    }

    // Stands after the mate rule, which may have made the analysed result a draw. It replaces even
    // a level of 4; CheckGamesUntil puts the 4 back when the header disagrees with the analysed
    // result.
    if (Game.AnalysedResult != RESULT_DRAW &&
        (Game.FiftyClaimPly != 0 || Game.RepetitionClaimPly != 0 || Game.MaterialClaimPly != 0))
        Game.WarningLevel = 1;
}

// Returns 0 on success and 1 on failure. Both file arguments must be present, which COMMAND_RUN
// guarantees.
int CheckFile() {
    const char* inputName = Command.Arguments[0];
    const char* reportName = Command.Arguments[1];
    WarningThreshold = Command.Count >= 3 ? ParseWarningThreshold(Command.Arguments[2]) : 0;

    // "-" reads standard input.
    if (std::strcmp(inputName, "-") == 0) {
        OpenInputDescriptor(STDIN_FILENO);
    } else if (!OpenInput(inputName)) {
        Complain("cannot open input file " + Quoted(inputName), Source.ReadError);
        return 1;
    }
    if (Source.FormatUnsupported) {
        // Only zstd support can be missing from a build.
        const std::string format = FormatName(static_cast<InputFormat>(Source.Format));
        Complain("cannot read input file " + Quoted(inputName) + ": it is " + format +
                     "-compressed, and this build has no " + format + " support (install libzstd-dev and rebuild)",
                 0);
        CloseInput();
        return 1;
    }
    // Nothing is created or emptied until the input is open and its format can be read, so a
    // mistyped input name leaves old outputs as they were.
    if (!OpenAllOutputs(reportName)) {
        CloseInput();
        return 1;
    }
    const std::string reportText = OutputName("report", "report", reportName, Settings.ReportToStandardOutput);
    const std::string jsonText =
        Settings.JsonPath == nullptr ? "" : OutputName("JSON", "JSON record", Settings.JsonPath, Settings.JsonToStandardOutput);
    const std::string htmlText =
        Settings.HtmlPath == nullptr ? "" : OutputName("HTML", "HTML page", Settings.HtmlPath, Settings.HtmlToStandardOutput);
    if (Settings.HtmlPath != nullptr) StartHtmlPage(inputName);
    ResetSummary();

    StartProgress(Source.Descriptor);
    bool writing = UseAllCores() ? CheckOpenedInputParallel(inputName) : CheckOpenedInput(inputName);
    EndProgress();
    int status = 0;
    if (Source.ReadFailed) {
        if (Source.ReadErrorText != nullptr)
            Complain("cannot read input file " + Quoted(inputName) + ": " + Source.ReadErrorText, 0);
        else
            Complain("cannot read input file " + Quoted(inputName), Source.ReadError);
        status = 1;
    }
    if (!writing) {
        if (Report.WriteFailed) Complain("cannot write " + reportText, Report.WriteError);
        if (Records.WriteFailed) Complain("cannot write " + jsonText, Records.WriteError);
        status = 1;
    }
    // Only an input that held bytes but no game gets this message; an empty one passes silently.
    // The status stays 0 either way.
    if (status == 0 && GameNumber == 0 && InputBytesRead() > 0)
        Complain(std::strcmp(inputName, "-") == 0 ? std::string("no games found in standard input")
                                                  : "no games found in " + Quoted(inputName),
                 0);
    CloseInput();
    // The close stands before the status test so that it happens even after a failure; the status
    // only keeps a second message from following the first.
    if (!CloseOutput(Report) && status == 0) {
        Complain("cannot write " + reportText, errno);
        status = 1;
    }
    if (Settings.JsonPath != nullptr && !CloseOutput(Records) && status == 0) {
        Complain("cannot write " + jsonText, errno);
        status = 1;
    }
    if (Settings.HtmlPath != nullptr) {
        const bool pageWritten = FinishHtmlPage(!Source.ReadFailed);
        if ((!pageWritten || !CloseOutput(Page.File)) && status == 0) {
            // errno belongs to the close, which is tried only if the page was written; otherwise
            // the reason was kept in the page's file.
            Complain("cannot write " + htmlText, pageWritten ? errno : Page.File.WriteError);
            status = 1;
        }
    }
    // A summary of a run cut short would look complete.
    // The table is for people; it keeps out of the way of an output that
    // goes to standard output.
    if (status == 0 && Settings.Summary != SUMMARY_NONE) {
        std::FILE* stream = Settings.Summary == SUMMARY_TABLE && Settings.StandardOutputTaken ? stderr : stdout;
        std::fputs((Settings.Summary == SUMMARY_CSV ? SummaryCsvText() : SummaryTableText()).c_str(), stream);
        if (stream == stdout) FlushStandardOutput();
    }
    return status;
}

bool StartCheckedInput(const char* inputName) {
    Report.WriteFailed = false;
    Report.Pending.clear();
    Records.WriteFailed = false;
    Records.Pending.clear();
    CreatePositionHistory();
    ResetGameRecord();
    WriteReportHeader(inputName);
    GameNumber = 0;
    ReportedCount = 0;
    // The header is flushed before any game is read, so a report that cannot be written ends the
    // run at once.
    return FlushReport();
}

bool FinishCheckedInput(bool writing) {
    if (writing && !Source.ReadFailed) WriteClosingLine();
    // The flush is the left operand so that it runs even when `writing` is already false.
    writing = FlushAllOutput() && writing;
    ReleasePositionHistory();
    return writing;
}

bool CheckOpenedInput(const char* inputName) {
    return StartCheckedInput(inputName) && CheckRestOfInput();
}

// Pauses only between games, never inside one, and leaves the counters alone, so a later call
// carries on the numbering. The return value tells whether writing still works; `paused` tells a
// pause from the end of the input.
bool CheckGamesUntil(std::int64_t pauseAt, bool& paused) {
    paused = false;
    bool writing = true;
    while (writing) {
        if (InputOffset() >= pauseAt && Source.Memory == nullptr && !Source.EndOfInput) {
            paused = true;
            break;
        }
        if (!ReadTagSection()) break;
        ++GameNumber;
        ReadMovetext();
        // A game cut short by a failed read is not judged on half its moves.
        if (Source.ReadFailed) break;
        Game.AnalysedResult = AnalyseGame();
        const bool reported = SettleVerdict();
        if (reported) {
            ++ReportedCount;
            // A header that differs from the analysed result always makes the game reported, so no
            // such game misses this level. It is set before the block and the record are written,
            // and both follow it.
            if (Game.HeaderResult != Game.AnalysedResult) Game.WarningLevel = 4;
            WriteGameBlock();
        }
        // Called for unreported games too, as the JSON record and the summary cover them as well.
        RecordSettledGame(reported);
        writing = FlushReport();
        UpdateProgress();
    }
    return writing;
}

bool CheckRestOfInput() {
    bool paused;
    // No offset reaches this limit in practice, so the loop runs to the end of the input and
    // `paused` needs no look.
    return FinishCheckedInput(CheckGamesUntil(INT64_MAX, paused));
}
