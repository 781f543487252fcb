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
#include "driver/parallel_run.h"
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

constinit thread_local std::int16_t WarningThreshold{};
constinit thread_local std::int64_t GameNumber{};
constinit thread_local std::int64_t ReportedCount{};

namespace {

void Complain(const std::string& what, int error) {
    std::string message = "tarnwick: " + what;
    if (error != 0) message += std::string(": ") + std::strerror(error);
    message += "\n";
    std::fflush(stdout);
    std::fputs(message.c_str(), stderr);
}

std::string Quoted(const char* name) {
    return std::string("'") + name + "'";
}

// More than one thread to run on; the threaded run itself waits until
// the input has yielded enough bytes to pay for its threads.
bool UseAllCores() {
    return Parallel.Threads != 1 && (Parallel.Threads != 0 || AvailableCores() >= 2);
}

// Opens an output file for writing from scratch; false, with the message
// written, when it cannot be created.
bool CreateOutput(ReportFile& file, const char* kind, const char* name) {
    file.Descriptor = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    file.Pending.clear();
    file.WriteFailed = false;
    if (file.Descriptor >= 0) return true;
    Complain(std::string("cannot create ") + kind + " file " + Quoted(name), errno);
    return false;
}

// The output paths of the run must name neither the input nor each other;
// false, with the message written, when one does.
bool OutputPathsAreSound(const char* reportName) {
    struct Output {
        const char* Kind;
        const char* Name;
    };
    const Output outputs[] = {{"report", reportName}, {"JSON", Settings.JsonPath}, {"HTML", Settings.HtmlPath}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        if (outputs[i].Name == nullptr) continue;
        if (NamesInput(outputs[i].Name)) {
            Complain(std::string("cannot create ") + outputs[i].Kind + " file " + Quoted(outputs[i].Name) +
                         ": it is the input file",
                     0);
            return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (outputs[j].Name != nullptr && SamePlace(outputs[i].Name, outputs[j].Name)) {
                Complain(std::string("cannot create ") + outputs[i].Kind + " file " + Quoted(outputs[i].Name) +
                             ": it is the " + outputs[j].Kind + " file",
                         0);
                return false;
            }
    }
    return true;
}

}  // namespace

bool IsReported(ResultCode header, ResultCode movetext, ResultCode analysed, std::int16_t level) {
    return movetext == RESULT_UNFINISHED || header != movetext || movetext != analysed || level > WarningThreshold;
}

bool SettleVerdict() {
    SettleClaims();
    return IsReported(Game.HeaderResult, Game.MovetextResult, Game.AnalysedResult, Game.WarningLevel);
}

void SettleClaims() {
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

    if (Game.AnalysedResult != RESULT_DRAW &&
        (Game.FiftyClaimPly != 0 || Game.RepetitionClaimPly != 0 || Game.MaterialClaimPly != 0))
        Game.WarningLevel = 1;
}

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
    if (!OutputPathsAreSound(reportName) || !CreateOutput(Report, "report", reportName)) {
        CloseInput();
        return 1;
    }
    if (Settings.JsonPath != nullptr && !CreateOutput(Records, "JSON", Settings.JsonPath)) {
        CloseInput();
        close(Report.Descriptor);
        return 1;
    }
    if (Settings.HtmlPath != nullptr &&
        (!CreateOutput(Page.File, "HTML", Settings.HtmlPath) || !StartHtmlPage(inputName))) {
        if (Page.File.Descriptor >= 0)
            Complain("cannot write HTML file " + Quoted(Settings.HtmlPath), Page.File.WriteError);
        CloseInput();
        close(Report.Descriptor);
        if (Settings.JsonPath != nullptr) close(Records.Descriptor);
        return 1;
    }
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
        if (Report.WriteFailed) Complain("cannot write report file " + Quoted(reportName), Report.WriteError);
        if (Records.WriteFailed) Complain("cannot write JSON file " + Quoted(Settings.JsonPath), Records.WriteError);
        status = 1;
    }
    CloseInput();
    if (close(Report.Descriptor) != 0 && status == 0) {
        Complain("cannot write report file " + Quoted(reportName), errno);
        status = 1;
    }
    if (Settings.JsonPath != nullptr && close(Records.Descriptor) != 0 && status == 0) {
        Complain("cannot write JSON file " + Quoted(Settings.JsonPath), errno);
        status = 1;
    }
    if (Settings.HtmlPath != nullptr) {
        const bool pageWritten = FinishHtmlPage(!Source.ReadFailed);
        if ((!pageWritten || close(Page.File.Descriptor) != 0) && status == 0) {
            Complain("cannot write HTML file " + Quoted(Settings.HtmlPath), Page.File.WriteError);
            status = 1;
        }
    }
    // A summary of a run cut short would look complete.
    if (status == 0 && Settings.Summary != SUMMARY_NONE) {
        std::fputs((Settings.Summary == SUMMARY_CSV ? SummaryCsvText() : SummaryTableText()).c_str(), stdout);
        std::fflush(stdout);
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
    return FlushReport();
}

bool FinishCheckedInput(bool writing) {
    if (writing && !Source.ReadFailed) WriteClosingLine();
    writing = FlushAllOutput() && writing;
    ReleasePositionHistory();
    return writing;
}

bool CheckOpenedInput(const char* inputName) {
    return StartCheckedInput(inputName) && CheckRestOfInput();
}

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
            if (Game.HeaderResult != Game.AnalysedResult) Game.WarningLevel = 4;
            WriteGameBlock();
        }
        RecordSettledGame(reported);
        writing = FlushReport();
        UpdateProgress();
    }
    return writing;
}

bool CheckRestOfInput() {
    bool paused;
    return FinishCheckedInput(CheckGamesUntil(INT64_MAX, paused));
}
