// The report file: its lines, its flushing after every game, and the block
// of one reported game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

struct ReportFile {
    int Descriptor;
    std::string Pending;  // written lines not yet flushed
    bool WriteFailed;
    int WriteError;
};

// Owned by the run driver: created at the start of a run, flushed after
// every game and closed at its end.
extern thread_local ReportFile Report;

inline constexpr std::string_view RULE_LINE =
    "=============================================================================";

// Appends text to the line being written; EndReportLine ends it with CR LF.
inline void WriteReport(std::string_view text) { Report.Pending.append(text); }
inline void EndReportLine() { Report.Pending.append("\r\n"); }
inline void WriteReportLine(std::string_view text) {
    WriteReport(text);
    EndReportLine();
}

// The three header lines, and the closing line with the count of reported
// games (GameNumber and ReportedCount are the run driver's).
void WriteReportHeader(const char* inputName);
void WriteClosingLine();

// Writes the pending lines to the report, and the pending records to the
// JSON file where there is one once they make a batch; false once a write
// to either has failed. FlushAllOutput writes every record too, at the end.
inline constexpr std::size_t RECORDS_BATCH_BYTES = 64 << 10;
bool FlushReport();
bool FlushAllOutput();

// The block of the current game: title, move list, claimed and analysed
// results, final position, draw-claim notes and the header note.
void WriteGameBlock();

// The parts of the block that do not depend on the tags: from the empty
// line after the title to the claimed-result line, and from the
// final-position line to the last draw-claim note. Lines end with CR LF.
void AppendMovesAndClaim(std::string& out);
void AppendPositionAndAnalysis(std::string& out);

// The six fields of the current game's "Final position:" line.
std::string FinalPositionText();

// The current game's notes on draws that could have been claimed, each the
// text of its line, in the report's order; none when the analysis found a
// draw.
std::vector<std::string> ClaimNotes();

// The whole block from its parts.
void AppendGameBlock(std::string& out, std::int64_t number, std::string_view white, std::string_view black,
                     std::string_view movesAndClaim, std::int16_t level, std::string_view positionAndAnalysis,
                     ResultCode header, ResultCode movetext);
