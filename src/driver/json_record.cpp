/*
 * Builds the JSON line of a game by appending pieces to strings the caller owns. AppendJsonClaims
 * and AppendJsonReplay read the shared Game record, and AppendJsonLine sets their text among the
 * values passed to it. The pieces carry their own commas and the last brace, so they fit together
 * only in the order AppendJsonLine uses.
 */
#include "driver/json_record.h"

#include "common/game_record.h"
#include "driver/report.h"
#include "driver/utf8_text.h"
#include "notation/fen.h"

namespace {

// Key and result text go out unescaped, so neither may hold a quote or a backslash. The comma at
// the end means that another member must follow.
void AppendResult(std::string& out, std::string_view key, ResultCode result) {
    out += '"';
    out += key;
    out += "\":\"";
    out += ResultText(result);
    out += "\",";
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    // No step in the loop header: a non-ASCII character may take several bytes, and
    // AppendNonAsciiChar returns how many to skip.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            i += AppendNonAsciiChar(out, text.substr(i));
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            // Two hexadecimal digits are enough below 0x20: byte 0x1B gives 1 and 11, written as
            // 001b.
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

void AppendJsonClaims(std::string& out) {
    AppendResult(out, "movetext_result", Game.MovetextResult);
    AppendResult(out, "analysed_result", Game.AnalysedResult);
    // The comment is kept with its braces; the record holds what is between.
    std::string_view comment = TextView(Game.ResultComment);
    // Each end is tested by itself and loses one brace at most, so a comment without its closing
    // brace keeps the rest of its text.
    if (comment.starts_with('{')) comment.remove_prefix(1);
    if (comment.ends_with('}')) comment.remove_suffix(1);
    out += "\"result_comment\":";
    AppendJsonString(out, comment);
    out += ",\"analysis\":";
    AppendJsonString(out, TextView(Game.AnalysisText));
    out += ',';
}

void AppendJsonReplay(std::string& out) {
    out += "\"plies\":";
    // A rejected last token is included in PlyCount but was not played: 41 counted with one
    // rejected gives 40.
    out += NumberText(Game.PlyCount - (Game.RejectedLastToken ? 1 : 0));
    out += ",\"illegal_ply\":";
    out += Game.IllegalPly != 0 ? NumberText(Game.IllegalPly) : "null";
    out += ",\"final_fen\":";
    AppendJsonString(out, FinalPositionText());
    out += ",\"start_fen\":";
    if (Game.StartFen.Length != 0)
        AppendJsonString(out, TextView(Game.StartFen));
    else
        out += "null";
    out += ",\"notes\":[";
    bool first = true;
    for (const std::string& note : ClaimNotes()) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, note);
    }
    // Closes the notes and also the object that AppendJsonLine opened.
    out += "]}";
}

void AppendJsonLine(std::string& out, std::int64_t number, std::int64_t offset, std::string_view white,
                    std::string_view black, ResultCode header, std::string_view claims, std::int16_t level,
                    bool reported, std::string_view replay) {
    out += "{\"game\":";
    out += NumberText(number);
    out += ",\"offset\":";
    out += NumberText(offset);
    out += ",\"white\":";
    AppendJsonString(out, white);
    out += ",\"black\":";
    AppendJsonString(out, black);
    out += ',';
    AppendResult(out, "header_result", header);
    // Already ends in a comma, so the level's key follows directly.
    out += claims;
    out += "\"level\":";
    out += NumberText(level);
    out += reported ? ",\"reported\":true," : ",\"reported\":false,";
    out += replay;
    out += '\n';
}
