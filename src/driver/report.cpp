/*
 * Builds the report's text in memory and passes it to the output files. A game's block comes about
 * in two ways: WriteGameBlock renders the current game straight into Report.Pending, while
 * AppendGameBlock joins parts rendered earlier with tags settled later. Both use the same title,
 * level and end helpers. The functions that render moves, claims and the final position read Game
 * and Pos, so they must run while those still hold the game concerned.
 */
#include "driver/report.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "common/game_record.h"
#include "common/run_settings.h"
#include "driver/output_files.h"
#include "driver/run.h"
#include "engine/position.h"
#include "notation/fen.h"

thread_local ReportFile Report;

namespace {

// Tested after a part has been added, so a wrapped line is at least 71 characters long: 69
// characters, the space included, plus "Nf3" make 72, and the line goes out.
constexpr std::size_t MOVE_LINE_LIMIT = 70;

void AppendLine(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

// Numbers and moves are separate parts, so a line may end with a move's number and the next begin
// with the move itself. Without plies nothing is written.
void AppendMoveList(std::string& out) {
    std::string line;
    auto appendPart = [&](std::string_view part) {
        line += part;
        if (line.size() > MOVE_LINE_LIMIT) {
            AppendLine(out, line);
            line.clear();
        } else {
            line += ' ';
        }
    };
    for (std::int32_t ply = 1; ply <= Game.PlyCount; ++ply) {
        // Only White's moves carry a number, but a game set up with Black
        // to move opens with the number of Black's move ("35... Kg7").
        const std::int64_t absolute = AbsolutePly(ply);
        if (absolute % 2 != 0 || ply == 1) {
            char number[32];
            // Absolute ply 69 is White's: (69 + 1) / 2 gives "35." with one dot. Ply 70 is
            // Black's: 70 / 2 gives "35..." with three. The 24 characters offered to to_chars
            // leave room in the buffer for the dots.
            char* end = std::to_chars(number, number + 24, absolute % 2 != 0 ? (absolute + 1) / 2 : absolute / 2).ptr;
            for (int dots = absolute % 2 != 0 ? 1 : 3; dots > 0; --dots) *end++ = '.';
            appendPart(std::string_view(number, static_cast<std::size_t>(end - number)));
        }
        appendPart(MoveTextOfPly(ply));
    }
    // Empty when the last move has just filled a line; the test avoids a stray blank line.
    if (!line.empty()) AppendLine(out, line);
}

// The note is one text of at most 255 characters.
std::string ClaimNoteText(std::string_view prefix, std::int32_t ply) {
    Text note;
    StoreText(note, prefix);
    AppendToText(note, PlyLabel(AbsolutePly(ply)));
    AppendToText(note, MoveTextOfPly(ply));
    return std::string(TextView(note));
}

}  // namespace

std::vector<std::string> ClaimNotes() {
    std::vector<std::string> notes;
    if (Game.AnalysedResult == RESULT_DRAW) return notes;
    // Plies count from 1, so 0 can stand for no such claim.
    if (Game.FiftyClaimPly != 0)
        notes.push_back(
            ClaimNoteText("!There was possible fifty moves rule draw claim first time after ", Game.FiftyClaimPly));
    if (Game.RepetitionClaimPly != 0)
        notes.push_back(ClaimNoteText("!There was possible three repetition rule draw claim last time after ",
                                      Game.RepetitionClaimPly));
    if (Game.MaterialClaimPly != 0)
        notes.push_back(ClaimNoteText("!There was possible insufficient material draw claim last time after ",
                                      Game.MaterialClaimPly));
    return notes;
}

std::string FinalPositionText() {
    std::string text = FormatFen(Pos);
    text += ' ';
    text += NumberText(Pos.HalfmoveClock);
    text += ' ';
    // The number of the move to be played next. After ply 69, White's 35th move, (69 + 2) / 2 is
    // still 35 for Black's answer; after ply 70 it is 36.
    text += NumberText((AbsolutePly(Game.PlyCount) + 2) / 2);
    return text;
}

// FlushFile(Records) stands before the && so that the records go out even when the report's write
// has failed.
bool FlushReport() {
    bool written = FlushFile(Report);
    // The records go out some dozens of kilobytes of whole lines at a time:
    // a write for every game would cost more than making the lines.
    if (Settings.JsonPath != nullptr && Records.Pending.size() >= RECORDS_BATCH_BYTES)
        written = FlushFile(Records) && written;
    return written;
}

bool FlushAllOutput() {
    // No batch size is asked for here, so a last, short batch of records is not left pending.
    bool written = FlushFile(Report);
    if (Settings.JsonPath != nullptr) written = FlushFile(Records) && written;
    return written;
}

void AppendMovesAndClaim(std::string& out) {
    out.append("\r\n");
    AppendMoveList(out);
    out.append("\r\n");
    out.append("Result  :");
    out.append(ResultText(Game.MovetextResult));
    out.append(" ");
    AppendLine(out, TextView(Game.ResultComment));
}

void AppendPositionAndAnalysis(std::string& out) {
    out.append("Final position: ");
    AppendLine(out, FinalPositionText());
    out.append("Analyze result:");
    out.append(ResultText(Game.AnalysedResult));
    out.append(" {");
    out.append(TextView(Game.AnalysisText));
    AppendLine(out, "}");
    for (const std::string& note : ClaimNotes()) AppendLine(out, note);
}

namespace {

void AppendBlockTitle(std::string& out, std::int64_t number, std::string_view white, std::string_view black) {
    out.append("Game ");
    out.append(NumberText(number));
    out.append(": ");
    out.append(white);
    out.append("-");
    AppendLine(out, black);
}

void AppendBlockLevel(std::string& out, std::int16_t level) {
    out.append("Warning level :");
    AppendLine(out, NumberText(level));
}

void AppendBlockEnd(std::string& out, ResultCode header, ResultCode movetext) {
    if (header != movetext) {
        out.append("Inconsistent header result :");
        AppendLine(out, ResultText(header));
    }
    AppendLine(out, RULE_LINE);
}

}  // namespace

// The two rendered parts are inserted without separators, so each must already end with CR LF. The
// level is passed apart from them because a carried-over Result tag can still raise it.
void AppendGameBlock(std::string& out, std::int64_t number, std::string_view white, std::string_view black,
                     std::string_view movesAndClaim, std::int16_t level, std::string_view positionAndAnalysis,
                     ResultCode header, ResultCode movetext) {
    AppendBlockTitle(out, number, white, black);
    out.append(movesAndClaim);
    AppendBlockLevel(out, level);
    out.append(positionAndAnalysis);
    AppendBlockEnd(out, header, movetext);
}

void WriteReportHeader(const char* inputName) {
    WriteReport("File: ");
    WriteReportLine(inputName);
    WriteReport("Level of warnings: ");
    WriteReportLine(NumberText(WarningThreshold));
    WriteReportLine(RULE_LINE);
}

// Must follow the last game's block, as it prints ReportedCount as it stands. A game counts once,
// however many findings its block shows.
void WriteClosingLine() {
    if (ReportedCount == 0) {
        WriteReportLine("No warnings/errors found");
    } else {
        WriteReport(NumberText(ReportedCount));
        WriteReportLine(" warnings/errors found");
    }
}

// The order of parts must stay the same as in AppendGameBlock, or the two ways of making a block
// would differ.
void WriteGameBlock() {
    // Straight into the pending text: the move list of a long game is large.
    AppendBlockTitle(Report.Pending, GameNumber, TextView(Game.WhiteName), TextView(Game.BlackName));
    AppendMovesAndClaim(Report.Pending);
    AppendBlockLevel(Report.Pending, Game.WarningLevel);
    AppendPositionAndAnalysis(Report.Pending);
    AppendBlockEnd(Report.Pending, Game.HeaderResult, Game.MovetextResult);
}
