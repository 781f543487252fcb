#include "output/page_output.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "notation/number_text.h"
#include "output/page_board.h"
#include "output/summary_tally.h"
#include "output/utf8_text.h"

namespace {

// The page's one script: it moves the overview, written last because it
// holds the run's counts, up under the title, shows the filter (hidden
// without scripts, when every section shows) and hides the sections it
// leaves out. The page's security policy allows this script alone, by
// its hash.
constexpr const char* FILTER_SCRIPT =
    "(function () {\n"
    "  var overview = document.getElementById(\"overview\");\n"
    "  document.body.insertBefore(overview, document.querySelector(\"main\"));\n"
    "  var form = document.getElementById(\"filter\");\n"
    "  form.hidden = false;\n"
    "  var boxes = form.querySelectorAll(\"input\");\n"
    "  var wanted = new URLSearchParams(location.hash.slice(1));\n"
    "  boxes.forEach(function (box) {\n"
    "    var given = wanted.get(box.name);\n"
    "    if (given !== null) box.checked = given.split(\",\").indexOf(box.value) >= 0;\n"
    "  });\n"
    "  function apply() {\n"
    "    var on = {};\n"
    "    boxes.forEach(function (box) { on[box.name + box.value] = box.checked; });\n"
    "    document.querySelectorAll(\"section.game\").forEach(function (section) {\n"
    "      section.hidden = !(on[\"level\" + section.dataset.level] && on[\"kind\" + section.dataset.kind]);\n"
    "    });\n"
    "  }\n"
    "  form.addEventListener(\"change\", apply);\n"
    "  apply();\n"
    "})();";
constexpr const char* FILTER_SCRIPT_HASH = "sha256-kXUrhkXRexVJ2u+BFQ4I7FNyv95kCucnvaCZrplZSJk=";

constexpr const char* STYLE =
    "body{font-family:sans-serif;margin:1em 2em;color:#222;background:#fafafa;display:flex;flex-direction:column}"
    "body>h1{order:-2}#overview{order:-1}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin:0 0 .5em}"
    "table{border-collapse:collapse}th,td{padding:2px 8px;text-align:left}"
    "table.players td.n,table.players th.n{text-align:right}table.players tr:nth-child(even){background:#eee}"
    "section.game{background:#fff;border:1px solid #ccc;border-radius:6px;padding:1em;margin:1em 0}"
    ".columns{display:flex;flex-wrap:wrap;gap:2em}.text{flex:1;min-width:20em}"
    ".moves{font-family:monospace;line-height:1.5}mark.illegal{background:#ffcdd2;outline:2px solid #b71c1c}"
    "figure{margin:0;flex:none}svg.board{width:300px;height:300px}"
    "code.fen{user-select:all;display:block;margin-top:.3em;font-size:.9em}"
    ".level{color:#fff;border-radius:4px;padding:1px 6px;font-weight:bold}"
    ".level0{background:#2e7d32}.level1{background:#827717}.level2{background:#ef6c00}"
    ".level3{background:#d84315}.level4{background:#b71c1c}"
    "#filter fieldset{display:inline-block;margin-right:1em}"
    "svg.symbols{position:absolute}";

// Sections are written some dozens of kilobytes at a time.
constexpr std::size_t PAGE_BATCH_BYTES = 64 << 10;

void AppendResultCell(std::string& out, const char* label, std::string_view value) {
    out += "<tr><th>";
    out += label;
    out += "</th><td>";
    out += value;
    out += "</td></tr>";
}

void AppendNumberCell(std::string& out, const std::string& value) {
    out += "<td class=\"n\">";
    out += value;
    out += "</td>";
}

void AppendPlayerTable(std::string& out, const SummaryTally& tally) {
    out += "<table class=\"players\"><tr><th>player</th>";
    for (const char* header : PLAYER_HEADERS) {
        out += "<th class=\"n\">";
        out += header;
        out += "</th>";
    }
    out += "</tr>";
    for (const PlayerRow& row : PlayersByStanding(tally)) {
        out += "<tr><td>";
        AppendHtmlText(out, row.Name);
        out += "</td>";
        for (const std::string& cell : PlayerCells(*row.Tally)) AppendNumberCell(out, cell);
        out += "</tr>";
    }
    out += "</table>\n";
}

void AppendFilter(std::string& out, const SummaryTally& tally) {
    out += "<form id=\"filter\" hidden><fieldset><legend>warning level</legend>";
    for (int level = 0; level <= 4; ++level) {
        out += "<label><input type=\"checkbox\" name=\"level\" value=\"" + NumberText(level) + "\" checked> " +
               NumberText(level) + "</label> ";
    }
    out += "</fieldset><fieldset><legend>finding</legend>";
    for (int kind = 0; kind < SUMMARY_ROW_COUNT; ++kind) {
        if (tally.RowCounts[kind] == 0) continue;
        out += "<label><input type=\"checkbox\" name=\"kind\" value=\"" + NumberText(kind) + "\" checked> ";
        out += SUMMARY_ROW_NAMES[kind];
        out += "</label> ";
    }
    out += "</fieldset></form>\n";
}

void AppendSection(std::string& out, const CheckedGame& game, SummaryRow row) {
    const std::int16_t level = game.Settled.Level;
    out += "<section class=\"game\" id=\"game-";
    out += NumberText(game.Number);
    out += "\" data-level=\"";
    out += NumberText(level);
    out += "\" data-kind=\"";
    out += NumberText(row);
    out += "\"><h2>Game ";
    out += NumberText(game.Number);
    out += ": ";
    AppendHtmlText(out, game.White);
    out += " &ndash; ";
    AppendHtmlText(out, game.Black);
    out += " <span class=\"level level";
    out += NumberText(level);
    out += "\">level ";
    out += NumberText(level);
    out += "</span></h2><div class=\"columns\"><div class=\"text\"><table class=\"results\">";
    AppendResultCell(out, "Result tag", ResultText(game.HeaderResult));
    AppendResultCell(out, "Result token", ResultText(game.MovetextResult));
    std::string cell;
    AppendHtmlText(cell, game.ResultComment);
    AppendResultCell(out, "Comment", cell);
    cell = ResultText(game.Judged->Analysed);
    cell += " {";
    AppendHtmlText(cell, TextView(game.Judged->AnalysisText));
    cell += '}';
    AppendResultCell(out, "Analysed", cell);
    out += "</table>";
    const std::vector<std::string> notes = ClaimNotes(game);
    if (!notes.empty()) {
        out += "<ul class=\"notes\">";
        for (const std::string& note : notes) {
            out += "<li>";
            AppendHtmlText(out, note);
            out += "</li>";
        }
        out += "</ul>";
    }
    out += "<p class=\"moves\">";
    for (std::int32_t ply = 1; ply <= game.PlyCount; ++ply) {
        const std::int64_t absolute = AbsolutePly(game, ply);
        if (absolute % 2 != 0 || ply == 1) {
            AppendMoveNumber(out, absolute);
            out += ' ';
        }
        const bool illegal = ply == game.IllegalPly;
        if (illegal) out += "<mark class=\"illegal\" title=\"illegal move\">";
        AppendHtmlText(out, MoveTextOfPly(game, ply));
        if (illegal) out += "</mark>";
        out += ' ';
    }
    out += "</p></div><figure>";
    const std::string fen = FinalPositionText(game);
    AppendBoardSvg(out, *game.FinalPosition, fen);
    out += "<figcaption><code class=\"fen\">";
    out += fen;
    out += "</code></figcaption></figure></div></section>\n";
}

class PageOutput final : public FileOutput {
public:
    PageOutput(int descriptor, std::string name, std::string_view inputName) : FileOutput(descriptor, std::move(name)) {
        std::string& out = File.Pending;
        out +=
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
            "script-src '";
        out += FILTER_SCRIPT_HASH;
        out += "'\">\n<meta name=\"viewport\" content=\"width=device-width\">\n<title>tarnwick: ";
        AppendHtmlText(out, inputName);
        out += "</title>\n<style>";
        out += STYLE;
        out += "</style></head>\n<body>\n<h1>Doubtful games of <code>";
        AppendHtmlText(out, inputName);
        out += "</code></h1>\n";
        AppendBoardParts(out);
        out += "<main>\n";
    }

    void AddGame(const CheckedGame& game) override {
        TallyGame(Tally, game);
        if (!game.Settled.Reported) return;
        // Past the cap the sections are only counted, and need not be built.
        if (Written >= HTML_SECTION_LIMIT) {
            ++LeftOut;
            return;
        }
        ++Written;
        AppendSection(File.Pending, game, RowOfGame(*game.Judged));
    }

    // A page that cannot be written does not stop the run: it fails when
    // the run ends.
    bool Flush(bool all) override {
        if (all || File.Pending.size() >= PAGE_BATCH_BYTES) FlushFile(File);
        return true;
    }

    bool FailureStopsRun() const override { return false; }

    void Finish(const RunEnd& end) override {
        std::string& out = File.Pending;
        // The overview comes last, when the counts are known; the style sheet
        // shows it first, and the script moves it there.
        out += "</main>\n<div id=\"overview\">\n<p>Level of warnings: " + NumberText(end.Threshold) +
               " &middot; games read: <span id=\"games-read\">" + NumberText(end.GamesRead) +
               "</span> &middot; games reported: <span id=\"games-reported\">" + NumberText(end.GamesReported) +
               "</span></p>\n";
        if (!end.InputComplete)
            out +=
                "<p class=\"left-out\">The input could not be read to its end: the games after the failure are "
                "missing.</p>\n";
        if (LeftOut > 0)
            out += "<p class=\"left-out\">This page shows the first " + NumberText(HTML_SECTION_LIMIT) +
                   " reported games; " + NumberText(LeftOut) + " more are in the text report.</p>\n";
        AppendPlayerTable(out, Tally);
        AppendFilter(out, Tally);
        out += "</div>\n<script>";
        out += FILTER_SCRIPT;
        out += "</script>\n</body></html>\n";
    }

private:
    SummaryTally Tally;
    std::int64_t Written = 0;
    std::int64_t LeftOut = 0;
};

}  // namespace

void AppendHtmlText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            i += AppendNonAsciiChar(out, text.substr(i));
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // Control characters have no place in a page.
                if (c < 0x20 && c != '\t')
                    out += "\xEF\xBF\xBD";
                else
                    out += static_cast<char>(c);
        }
        ++i;
    }
}

std::unique_ptr<GameOutput> MakePageOutput(int descriptor, std::string name, std::string_view inputName) {
    return std::make_unique<PageOutput>(descriptor, std::move(name), inputName);
}
