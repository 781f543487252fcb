/*
 * Writes pending bytes to their descriptors and passes each settled game to the JSON record, the
 * summary and the HTML page. JSON lines gather in Records.Pending until a flush. A failed write
 * stays marked in its file, so later flushes drop their bytes instead of writing on after a gap.
 */
#include "driver/output_files.h"

#include <cerrno>
#include <unistd.h>

#include "common/game_record.h"
#include "common/run_settings.h"
#include "driver/html_page.h"
#include "driver/json_record.h"
#include "driver/run.h"
#include "driver/stop_signals.h"
#include "driver/summary.h"

thread_local ReportFile Records;

bool FlushFile(ReportFile& file) {
    if (file.Pending.empty()) return !file.WriteFailed;
    std::size_t done = 0;
    BeginOutputWrite();
    while (!file.WriteFailed && done < file.Pending.size()) {
        // A write may take only part: of 100 bytes with 60 taken, the next round offers the last
        // 40.
        const ssize_t count = write(file.Descriptor, file.Pending.data() + done, file.Pending.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            file.WriteFailed = true;
            // A count of 0 sets no errno, so a full disk is given as the reason.
            file.WriteError = count < 0 ? errno : ENOSPC;
        }
    }
    EndOutputWrite();
    // Emptied after a failure too, so that the buffer does not grow for the rest of the run.
    file.Pending.clear();
    return !file.WriteFailed;
}

void RecordSettledGame(bool reported) {
    if (Settings.JsonPath != nullptr) {
        std::string claims, replay;
        AppendJsonClaims(claims);
        AppendJsonReplay(replay);
        AppendJsonLine(Records.Pending, GameNumber, Game.Offset, TextView(Game.WhiteName), TextView(Game.BlackName),
                       Game.HeaderResult, claims, Game.WarningLevel, reported, replay);
    }
    // The page needs the tally as well, for its summary table.
    if (Settings.Summary == SUMMARY_NONE && Settings.HtmlPath == nullptr) return;
    const GameFacts facts = TakeGameFacts();
    TallyGame(TextView(Game.WhiteName), TextView(Game.BlackName), Game.HeaderResult, facts);
    if (Settings.HtmlPath != nullptr && reported && HtmlPageFull()) {
        AddHtmlSection(GameNumber, {}, {}, RESULT_UNFINISHED, 0, 0, {}, {});  // counted as left out
    } else if (Settings.HtmlPath != nullptr && reported) {
        std::string claims, body;
        AppendHtmlClaims(claims);
        AppendHtmlBody(body);
        AddHtmlSection(GameNumber, TextView(Game.WhiteName), TextView(Game.BlackName), Game.HeaderResult,
                       Game.WarningLevel, facts.Kind, claims, body);
    }
}
