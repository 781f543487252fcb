#include "output/json_output.h"

#include <charconv>

#include "notation/fen.h"
#include "output/utf8_text.h"

namespace {

// The records go out some dozens of kilobytes of whole lines at a time: a
// write for every game would cost more than making the lines.
constexpr std::size_t RECORDS_BATCH_BYTES = 64 << 10;

void AppendNumber(std::string& out, std::int64_t value) {
    char text[24];
    out.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
}

void AppendResult(std::string& out, std::string_view key, ResultCode result) {
    out += key;
    out += ResultText(result);
    out += '"';
}

// Whether a byte can go into a JSON string as it is.
inline bool PlainJsonByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

class JsonOutput final : public FileOutput {
public:
    using FileOutput::FileOutput;

    void AddGame(const CheckedGame& game) override { AppendJsonLine(File.Pending, game); }

    bool Flush(bool all) override {
        if (!all && File.Pending.size() < RECORDS_BATCH_BYTES) return !File.WriteFailed;
        return FlushFile(File);
    }

    void Finish(const RunEnd&) override {}
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Runs of plain bytes at once: most names and texts are nothing else.
        std::size_t run = i;
        while (run < text.size() && PlainJsonByte(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            i += AppendNonAsciiChar(out, text.substr(i));
            continue;
        }
        out += '\\';
        if (c == '"' || c == '\\') {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += 'n';
        } else if (c == '\r') {
            out += 'r';
        } else if (c == '\t') {
            out += 't';
        } else {
            out += "u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
        ++i;
    }
    out += '"';
}

void AppendJsonLine(std::string& out, const CheckedGame& game) {
    const Verdict& verdict = *game.Judged;
    out += "{\"game\":";
    AppendNumber(out, game.Number);
    out += ",\"offset\":";
    AppendNumber(out, game.Offset);
    out += ",\"white\":";
    AppendJsonString(out, game.White);
    out += ",\"black\":";
    AppendJsonString(out, game.Black);
    AppendResult(out, ",\"header_result\":\"", game.HeaderResult);
    AppendResult(out, ",\"movetext_result\":\"", game.MovetextResult);
    AppendResult(out, ",\"analysed_result\":\"", verdict.Analysed);
    // The comment is kept with its braces; the record holds what is between.
    std::string_view comment = game.ResultComment;
    if (comment.starts_with('{')) comment.remove_prefix(1);
    if (comment.ends_with('}')) comment.remove_suffix(1);
    out += ",\"result_comment\":";
    AppendJsonString(out, comment);
    out += ",\"analysis\":";
    AppendJsonString(out, TextView(verdict.AnalysisText));
    out += ",\"level\":";
    AppendNumber(out, game.Settled.Level);
    out += game.Settled.Reported ? ",\"reported\":true,\"plies\":" : ",\"reported\":false,\"plies\":";
    AppendNumber(out, PliesPlayed(game));
    out += ",\"illegal_ply\":";
    if (game.IllegalPly != 0)
        AppendNumber(out, game.IllegalPly);
    else
        out += "null";
    // The final position has no character that needs escaping.
    out += ",\"final_fen\":\"";
    out += FinalPositionText(game);
    out += "\",\"start_fen\":";
    if (!game.StartFen.empty())
        AppendJsonString(out, game.StartFen);
    else
        out += "null";
    out += ",\"notes\":[";
    if (game.FiftyClaimPly != 0 || game.RepetitionClaimPly != 0 || game.MaterialClaimPly != 0) {
        bool first = true;
        for (const std::string& note : ClaimNotes(game)) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, note);
        }
    }
    out += "],\"finding\":\"";
    out += FindingIdentifier(verdict.Kind);
    out += "\"}\n";
}

std::unique_ptr<GameOutput> MakeJsonOutput(int descriptor, std::string name) {
    return std::make_unique<JsonOutput>(descriptor, std::move(name));
}
