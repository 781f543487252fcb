#include "output/page_output.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "common/whole_number.h"
#include "notation/number_text.h"
#include "output/held_texts.h"
#include "output/page_board.h"
#include "output/page_moves.h"
#include "output/page_script.h"
#include "output/ratings_tally.h"
#include "output/summary_tally.h"
#include "output/utf8_text.h"

namespace {

constexpr const char* STYLE =
    "body{font-family:sans-serif;margin:1em 2em;color:#222;background:#fafafa;display:flex;flex-direction:column}"
    "h1,h2,.moves,table.results td{overflow-wrap:anywhere}"
    "@media (max-width:40em){body{margin:.5em}section.game{padding:.5em}}"
    "body>h1{order:-2}#overview{order:-1}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin:0 0 .5em}"
    "table{border-collapse:collapse}th,td{padding:2px 8px;text-align:left}"
    "table.players{display:block;overflow-x:auto;font-size:.9em;max-width:100%}table.players th{white-space:nowrap}"
    "table.players td.n,table.players th.n{text-align:right}table.players tr:nth-child(even){background:#eee}"
    "section.game{background:#fff;border:1px solid #ccc;border-radius:6px;padding:1em;margin:1em 0}"
    ".columns{display:flex;flex-wrap:wrap;gap:2em}.text{flex:1;min-width:min(20em,100%)}"
    ".moves{font-family:monospace;line-height:1.5}mark.illegal{background:#ffcdd2;outline:2px solid #b71c1c}"
    "figure{margin:0;flex:none;width:min(338px,100%)}"
    "p.duplicate{font-style:italic}"
    "code.fen{user-select:all;display:block;margin-top:.3em;font-size:.9em;word-break:break-all}"
    ".level{color:#fff;border-radius:4px;padding:1px 6px;font-weight:bold}"
    ".level0{background:#2e7d32}.level1{background:#827717}.level2{background:#ef6c00}"
    ".level3{background:#d84315}.level4{background:#b71c1c}"
    "#filter fieldset{display:inline-block;margin-right:1em}"
    "section.game{content-visibility:auto;contain-intrinsic-size:auto 380px}"
    ".steps{display:flex;gap:.3em;align-items:center;margin-top:.3em}.stepped code.fen{opacity:.3}";

// Besides the cap on sections, the sections held stay under this many
// bytes: a file of very long games cannot make the page unbounded.
constexpr std::size_t HELD_SECTION_BYTES = 256u << 20;
// The stores' blocks: each store's last block and the one made ahead are
// written in whole, so blocks of a megabyte held 1 to 3 MB more.
constexpr std::size_t HELD_BLOCK_BYTES = 512u << 10;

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

// A row of `cell` cells, those past the first `leftColumns` numbers.
void AppendCellRow(std::string& out, const char* cell, const std::vector<std::string>& cells,
                   std::size_t leftColumns) {
    out += "<tr>";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out += '<';
        out += cell;
        out += i < leftColumns ? ">" : " class=\"n\">";
        AppendHtmlText(out, cells[i]);
        out += "</";
        out += cell;
        out += '>';
    }
    out += "</tr>";
}

// One of the ratings' tables, its first `leftColumns` cells names.
void AppendCellTable(std::string& out, const char* caption, const std::vector<std::string>& headers,
                     const std::vector<std::vector<std::string>>& rows, std::size_t leftColumns) {
    out += "<table class=\"players\"><caption>";
    AppendHtmlText(out, caption);
    out += "</caption>";
    AppendCellRow(out, "th", headers, leftColumns);
    for (const std::vector<std::string>& row : rows) AppendCellRow(out, "td", row, leftColumns);
    out += "</table>\n";
}

void AppendRatingsTables(std::string& out, const RatingsTables& tables) {
    AppendCellTable(out, "Pairs: by the analysed results, then by the Result tags", tables.PairHeaders,
                    tables.PairRows, 2);
    if (!tables.GamePairRows.empty())
        AppendCellTable(out, "Game pairs (one start, the colours reversed): by the analysed results, then by the "
                        "Result tags", tables.GamePairHeaders, tables.GamePairRows, 2);
    const std::string caption = "Rating list (maximum likelihood, " + tables.ListNote +
                                "): by the analysed results, then by the Result tags";
    AppendCellTable(out, caption.c_str(), tables.ListHeaders, tables.ListRows, 1);
}

// The kinds are those of the sections on the page, in the rows' order.
void AppendFilter(std::string& out, const bool (&kindShown)[SUMMARY_ROW_COUNT], std::int64_t sections) {
    out += "<form id=\"filter\" hidden><fieldset><legend>warning level</legend>";
    for (int level = 0; level <= 4; ++level) {
        out += "<label><input type=\"checkbox\" name=\"level\" value=\"" + NumberText(level) + "\" checked> " +
               NumberText(level) + "</label> ";
    }
    out += "</fieldset><fieldset><legend>finding</legend>";
    for (int kind = 0; kind < SUMMARY_ROW_COUNT; ++kind) {
        if (!kindShown[kind]) continue;
        // A group of kinds (the false claims) has one box, where its first shown kind stands.
        const FindingRow& row = FINDINGS[kind];
        bool listed = false;
        for (int before = 0; before < kind && !listed; ++before)
            listed = kindShown[before] && FINDINGS[before].GroupIdentifier == row.GroupIdentifier;
        if (listed) continue;
        out += "<label><input type=\"checkbox\" name=\"kind\" value=\"";
        out += row.GroupIdentifier;
        out += "\" checked> ";
        out += row.GroupName;
        out += "</label> ";
    }
    out += "</fieldset><p>games shown: <span id=\"shown\">" + NumberText(sections) + " of " + NumberText(sections) +
           "</span> &middot; <a id=\"view\" href=\"#\">link to this view</a></p></form>\n";
}

// The board: the final position as the checker has it, and the moves and
// start the page's script replays it from; the script adds the buttons
// that step through them.
void AppendFigure(std::string& out, const CheckedGame& game) {
    const std::string fen = FinalPositionText(game);
    out += "<figure";
    if (game.MovesReplayed && game.Moves.Kept()) {
        out += " data-moves=\"";
        AppendPageMoves(out, game);
        out += '"';
        if (game.IllegalPly != 0) out += " data-illegal";
        if (!game.StartFen.empty()) {
            out += " data-start=\"";
            out += game.StartFen;  // letters, digits, slashes, blanks and dashes only
            out += '"';
        }
    }
    out += '>';
    // Letters, digits, slashes, blanks and dashes only, but for a refused
    // FEN tag's text.
    std::string shown;
    AppendHtmlText(shown, fen);
    AppendBoard(out, *game.FinalPosition, shown);
    out += "<figcaption><code class=\"fen\">";
    out += shown;
    out += "</code></figcaption>";
    out += "</figure>";
}

// The section's head, from the section's tag to the Result tag's row:
// what depends on the games before (the game's number, the names and the
// Result tag in force, the settled level).
void AppendSectionHead(std::string& out, const CheckedGame& game, SummaryRow row) {
    // Pieces of known length, and the numbers written in place.
    using namespace std::string_view_literals;
    // From the kind to the heading's number, for each row: the kind's
    // texts are the row's.
    static const std::array<std::string, SUMMARY_ROW_COUNT> KIND_TEXTS = [] {
        std::array<std::string, SUMMARY_ROW_COUNT> texts;
        for (std::size_t row = 0; row < texts.size(); ++row)
            texts[row] = "\" data-kind=\"" + std::string(FINDINGS[row].GroupIdentifier) + "\" data-finding=\"" +
                         std::string(FINDINGS[row].Identifier) + "\"><h2>Game ";
        return texts;
    }();
    const std::int16_t level = game.Settled.Level;
    out += "<section class=\"game\" id=\"game-"sv;
    AppendNumber(out, game.Number);
    out += "\" data-level=\""sv;
    AppendNumber(out, level);
    out += KIND_TEXTS[row];
    AppendNumber(out, game.Number);
    out += ": "sv;
    // The game's own names were written ahead on a worker.
    const PreparedTexts* prepared = game.Prepared != nullptr && game.Prepared->HasPage ? game.Prepared : nullptr;
    if (prepared != nullptr && game.HasWhiteTag)
        out += prepared->PageWhite;
    else
        AppendHtmlText(out, game.White);
    out += " &ndash; "sv;
    if (prepared != nullptr && game.HasBlackTag)
        out += prepared->PageBlack;
    else
        AppendHtmlText(out, game.Black);
    out += " <span class=\"level level"sv;
    AppendNumber(out, level);
    out += "\">level "sv;
    AppendNumber(out, level);
    out += "</span></h2><div class=\"columns\"><div class=\"text\"><table class=\"results\"><tr><th>Result tag</th><td>"sv;
    out += ResultText(game.HeaderResult);
    out += "</td></tr>"sv;
}

void AppendDuplicateNote(std::string& out, const CheckedGame& game) {
    if (game.DuplicateOf == 0) return;
    // Appended piece by piece: no text made and freed for each.
    using namespace std::string_view_literals;
    // The number's digits made once, for both places (a game's number is
    // above 0).
    char digits[24];
    const std::string_view number(
        digits, static_cast<std::size_t>(WriteWholeNumber(digits, static_cast<std::uint64_t>(game.DuplicateOf)) - digits));
    out += "<p class=\"duplicate\">A duplicate of <a href=\"#game-"sv;
    out += number;
    out += "\">game "sv;
    out += number;
    out += "</a>: the same players, round, start and moves.</p>"sv;
}

// A game's section in the pieces it is held from: the head, the result
// rows, a duplicate's note and the body. What the workers made ahead is
// taken from where it is; the rest is made in `made`.
struct SectionPieces {
    std::string_view Parts[4];
};

SectionPieces SectionOf(std::string& made, const CheckedGame& game, SummaryRow row) {
    made.clear();
    const PreparedTexts* prepared = game.Prepared != nullptr && game.Prepared->HasPage ? game.Prepared : nullptr;
    AppendSectionHead(made, game, row);
    if (prepared == nullptr) {
        AppendPageResults(made, game);
        AppendDuplicateNote(made, game);
        AppendPageBody(made, game);
        return SectionPieces{{made}};
    }
    const std::size_t headEnd = made.size();
    AppendDuplicateNote(made, game);
    const std::string_view all = made;
    return SectionPieces{{all.substr(0, headEnd), prepared->PageResults, all.substr(headEnd), prepared->PageBody}};
}

// A section the page holds until the run ends.
struct HeldSection {
    std::int64_t Number;
    SummaryRow Row;
    HeldTextPlace Html;  // in the store of its level
};

class PageOutput final : public FileOutput {
public:
    PageOutput(int descriptor, std::string name, std::string_view inputName, bool ratings, std::string anchor,
               bool blocksMadeAhead)
        : FileOutput(descriptor, std::move(name)), ShowsRatings(ratings), Anchor(std::move(anchor)) {
        if (blocksMadeAhead) {
            Ready = std::make_unique<ReadyBlocks>(HELD_BLOCK_BYTES);
            for (HeldTexts& store : Texts) store.TakeBlocksFrom(*Ready);
        }
        std::string& out = File.Pending;
        out +=
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
            "img-src data:; script-src '";
        out += PAGE_SCRIPT_HASH;
        out += "'\">\n<meta name=\"viewport\" content=\"width=device-width\">\n<title>tarnwick: ";
        AppendHtmlText(out, inputName);
        out += "</title>\n<style>";
        out += STYLE;
        AppendBoardStyle(out);
        out += "</style></head>\n<body>\n<h1>Doubtful games of <code>";
        AppendHtmlText(out, inputName);
        out += "</code></h1>\n<main>\n";
    }

    // The page keeps the most severe sections: past the cap, a game of a
    // higher level than the least severe held takes the place of the
    // latest of that level; the others are only counted.
    void AddGame(const CheckedGame& game) override {
        TallyGame(Tally, game);
        if (ShowsRatings) TallyRatings(Ratings, game);
        if (!game.Settled.Reported) return;
        const int level = LevelIndex(game.Settled.Level);
        if (HeldCount >= HTML_SECTION_LIMIT && level <= LeastHeldLevel()) {
            ++LeftOut[level];
            return;
        }
        // Held with the others, without the spare room of appending in
        // place, and the parts made ahead copied once, from where they are.
        const SummaryRow row = RowOfGame(*game.Judged);
        const SectionPieces pieces = SectionOf(Building, game, row);
        Held[level].push_back(HeldSection{game.Number, row, Texts[level].Add(pieces.Parts)});
        ++HeldCount;
        HeldBytes += Held[level].back().Html.Length;
        while (HeldCount > 1 && (HeldCount > HTML_SECTION_LIMIT || HeldBytes > HELD_SECTION_BYTES)) DropLeastSevere();
    }

    // The page is written when the run ends, its sections in input order;
    // a page that cannot be written does not stop the run: it fails then.
    bool Flush(bool all) override {
        if (all) FlushFile(File);
        return true;
    }

    bool FailureStopsRun() const override { return false; }

    // Past the cap a game is held only if its level is above the least
    // severe held, and that level only rises: but a section let go for the
    // bytes alone may leave fewer than the cap held.
    int LevelsLeftOut(std::size_t gamesToCome, std::size_t textsToCome) const override {
        // What the run's thread adds to a section: its head and a
        // duplicate's note, two names of at most 255 characters escaped and
        // less than a kilobyte besides.
        constexpr std::size_t MADE_HERE_MOST = 4096;
        const std::size_t bytesToCome = textsToCome + gamesToCome * MADE_HERE_MOST;
        if (HeldCount < HTML_SECTION_LIMIT || HeldBytes + bytesToCome > HELD_SECTION_BYTES) return -1;
        return std::min(LeastHeldLevel(), 4);
    }

    // A page whose run failed leaves the page there was; a run stopped by
    // a signal gives its page, which says so.
    bool Close(bool runSucceeded, int& error) override {
        File.Whole = runSucceeded || StoppedRun;
        return CloseFile(File, error);
    }

    void Finish(const RunEnd& end) override {
        StoppedRun = end.Stopped;
        std::string& out = File.Pending;
        // The sections go out from where they are held, in input order: the
        // page is not held twice, nor copied once more. Each level's list is
        // in input order already, so the page's order is their merge.
        std::vector<std::string_view> texts;
        texts.reserve(static_cast<std::size_t>(HeldCount));
        bool kindShown[SUMMARY_ROW_COUNT] = {};
        std::size_t next[5] = {};
        for (;;) {
            int earliest = -1;
            for (int level = 0; level < 5; ++level)
                if (next[level] < Held[level].size() &&
                    (earliest < 0 || Held[level][next[level]].Number < Held[earliest][next[earliest]].Number))
                    earliest = level;
            if (earliest < 0) break;
            const HeldSection& held = Held[earliest][next[earliest]++];
            texts.push_back(Texts[earliest].View(held.Html));
            kindShown[held.Row] = true;
        }
        WriteTexts(File, texts);
        // The overview comes last, when the counts are known; the style sheet
        // shows it first, and the script moves it there.
        out += "</main>\n<div id=\"overview\">\n<p>Level of warnings: " + NumberText(end.Threshold) +
               " &middot; games read: <span id=\"games-read\">" + NumberText(end.GamesRead) +
               "</span> &middot; games reported: <span id=\"games-reported\">" + NumberText(end.GamesReported) +
               "</span> &middot; duplicates: <span id=\"duplicates\">" + NumberText(Tally.DuplicatesLeftOut) +
               "</span></p>\n";
        if (end.Stopped)
            out += "<p class=\"left-out\">The run was stopped by a signal after " + NumberText(end.GamesRead) +
                   " games: the games after them are missing.</p>\n";
        else if (!end.InputComplete)
            out +=
                "<p class=\"left-out\">The input could not be read to its end: the games after the failure are "
                "missing.</p>\n";
        AppendLeftOut(out, end.GamesReported);
        AppendPlayerTable(out, Tally);
        if (ShowsRatings) AppendRatingsTables(out, MakeRatingsTables(Ratings, Anchor));
        AppendFilter(out, kindShown, HeldCount);
        out +=
            "</div>\n<template id=\"steps\"><div class=\"steps\">"
            "<button type=\"button\" data-step=\"start\" title=\"to the start\">|&lt;</button>"
            "<button type=\"button\" data-step=\"back\" title=\"one ply back\">&lt;</button>"
            "<button type=\"button\" data-step=\"forward\" title=\"one ply on\">&gt;</button>"
            "<button type=\"button\" data-step=\"end\" title=\"to the last move\">&gt;|</button> "
            "<span class=\"at\"></span></div></template>\n<script>";
        out += PAGE_SCRIPT;
        out += "</script>\n</body></html>\n";
    }

private:
    // Levels below 0 or above 4 do not occur; they would count as the nearest.
    static int LevelIndex(std::int16_t level) { return level < 0 ? 0 : level > 4 ? 4 : level; }

    int LeastHeldLevel() const {
        for (int level = 0; level < 5; ++level)
            if (!Held[level].empty()) return level;
        return 5;
    }

    // The latest section of the least severe level held.
    void DropLeastSevere() {
        const int level = LeastHeldLevel();
        HeldBytes -= Held[level].back().Html.Length;
        Texts[level].ReleaseLast(Held[level].back().Html);
        Held[level].pop_back();
        --HeldCount;
        ++LeftOut[level];
    }

    void AppendLeftOut(std::string& out, std::int64_t reported) const {
        std::string levels;
        for (int level = 4; level >= 0; --level) {
            if (LeftOut[level] == 0) continue;
            if (!levels.empty()) levels += ", ";
            levels += NumberText(LeftOut[level]) + " of level " + NumberText(level);
        }
        if (levels.empty()) return;
        out += "<p class=\"left-out\">This page shows " + NumberText(HeldCount) + " of the " + NumberText(reported) +
               " reported games, the most severe first (level 4, then by level, then in file order); left out, and "
               "in the text report: " +
               levels + ".</p>\n";
    }

    SummaryTally Tally;
    bool ShowsRatings;
    std::string Anchor;
    RatingsTally Ratings;
    bool StoppedRun = false;
    std::vector<HeldSection> Held[5];  // by level, each in input order
    std::int64_t HeldCount = 0;
    // The held sections' texts, by level: the section let go is always the
    // latest of its level, the text its level's store holds last. On all
    // cores their blocks are made ready ahead (the stores go first).
    std::unique_ptr<ReadyBlocks> Ready;
    HeldTexts Texts[5] = {HeldTexts(HELD_BLOCK_BYTES), HeldTexts(HELD_BLOCK_BYTES), HeldTexts(HELD_BLOCK_BYTES),
                          HeldTexts(HELD_BLOCK_BYTES), HeldTexts(HELD_BLOCK_BYTES)};
    std::size_t HeldBytes = 0;
    std::string Building;  // what the run's thread makes of the section being held
    std::int64_t LeftOut[5] = {};
};

}  // namespace

void AppendPageResults(std::string& out, const CheckedGame& game) {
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
}

void AppendPageWhite(std::string& out, const CheckedGame& game) { AppendHtmlText(out, game.White); }

void AppendPageBlack(std::string& out, const CheckedGame& game) { AppendHtmlText(out, game.Black); }

void AppendPageBody(std::string& out, const CheckedGame& game) {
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
    out += "</p></div>";
    AppendFigure(out, game);
    out += "</div></section>\n";
}

// Bytes that stand for themselves in a page: printable ASCII and the tab,
// but for the five HTML marks.
constexpr std::array<bool, 256> PLAIN_HTML_BYTES = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
    plain['\t'] = true;
    for (const unsigned char mark : {'&', '<', '>', '"', '\''}) plain[mark] = false;
    return plain;
}();

void AppendHtmlText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // A run of plain bytes goes out at once.
        std::size_t end = i;
        while (end < text.size() && PLAIN_HTML_BYTES[static_cast<unsigned char>(text[end])]) ++end;
        if (end != i) {
            out.append(text.data() + i, end - i);
            i = end;
            if (i == text.size()) break;
        }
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

std::unique_ptr<GameOutput> MakePageOutput(int descriptor, std::string name, std::string_view inputName,
                                           bool ratings, std::string anchor, bool blocksMadeAhead) {
    return std::make_unique<PageOutput>(descriptor, std::move(name), inputName, ratings, std::move(anchor),
                                        blocksMadeAhead);
}
