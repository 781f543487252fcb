#include "driver/report.h"

#include <cerrno>
#include <unistd.h>

#include "common/game_record.h"
#include "driver/run.h"
#include "engine/position.h"
#include "notation/fen.h"

thread_local ReportFile Report;

namespace {

constexpr std::size_t MOVE_LINE_LIMIT = 70;

void WriteMoveList() {
    std::string line;
    auto appendPart = [&](std::string_view part) {
        line += part;
        if (line.size() > MOVE_LINE_LIMIT) {
            WriteReportLine(line);
            line.clear();
        } else {
            line += ' ';
        }
    };
    for (std::int32_t ply = 1; ply <= Game.PlyCount; ++ply) {
        if (ply % 2 != 0) appendPart(NumberText((static_cast<std::int64_t>(ply) + 1) / 2) + ".");
        appendPart(MoveTextOfPly(ply));
    }
    if (!line.empty()) WriteReportLine(line);
}

void WriteClaimNote(std::string_view prefix, std::int32_t ply) {
    if (ply == 0) return;
    // The note is one text of at most 255 characters.
    Text note;
    StoreText(note, prefix);
    AppendToText(note, PlyLabel(ply));
    AppendToText(note, MoveTextOfPly(ply));
    WriteReportLine(TextView(note));
}

}  // namespace

bool FlushReport() {
    std::size_t done = 0;
    while (!Report.WriteFailed && done < Report.Pending.size()) {
        const ssize_t count = write(Report.Descriptor, Report.Pending.data() + done, Report.Pending.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            Report.WriteFailed = true;
            Report.WriteError = count < 0 ? errno : ENOSPC;
        }
    }
    Report.Pending.clear();
    return !Report.WriteFailed;
}

void WriteGameBlock() {
    WriteReport("Game ");
    WriteReport(NumberText(GameNumber));
    WriteReport(": ");
    WriteReport(TextView(Game.WhiteName));
    WriteReport("-");
    WriteReportLine(TextView(Game.BlackName));
    EndReportLine();
    WriteMoveList();
    EndReportLine();

    WriteReport("Result  :");
    WriteReport(ResultText(Game.MovetextResult));
    WriteReport(" ");
    WriteReportLine(TextView(Game.ResultComment));
    WriteReport("Warning level :");
    WriteReportLine(NumberText(Game.WarningLevel));
    WriteReport("Final position: ");
    WriteReport(FormatFen(Pos));
    WriteReport(" ");
    WriteReport(NumberText(Pos.HalfmoveClock));
    WriteReport(" ");
    WriteReportLine(NumberText((static_cast<std::int64_t>(Game.PlyCount) + 2) / 2));
    WriteReport("Analyze result:");
    WriteReport(ResultText(Game.AnalysedResult));
    WriteReport(" {");
    WriteReport(TextView(Game.AnalysisText));
    WriteReportLine("}");

    if (Game.AnalysedResult != RESULT_DRAW) {
        WriteClaimNote("!There was possible fifty moves rule draw claim first time after ", Game.FiftyClaimPly);
        WriteClaimNote("!There was possible three repetition rule draw claim last time after ",
                       Game.RepetitionClaimPly);
        WriteClaimNote("!There was possible insufficient material draw claim last time after ",
                       Game.MaterialClaimPly);
    }
    if (Game.HeaderResult != Game.MovetextResult) {
        WriteReport("Inconsistent header result :");
        WriteReportLine(ResultText(Game.HeaderResult));
    }
    WriteReportLine(RULE_LINE);
}
