#include "output/summary_tally.h"

#include <algorithm>

#include "notation/number_text.h"
#include "output/utf8_text.h"

const char* const SUMMARY_ROW_NAMES[SUMMARY_ROW_COUNT] = {
    "mates",          "stalemates",        "resignations",        "time",
    "agreement",      "fifty moves",       "repetition",          "insufficient material",
    "blocked position", "adjudication",    "illegal move",        "invalid FEN",
    "variant not checked", "game too long", "unknown reason",      "unfinished",
    "false mate claim", "false draw claim", "false forfeit",
};

SummaryRow RowOfGame(const Verdict& verdict) {
    switch (verdict.Kind) {
        case FINDING_ILLEGAL_MOVE:
        case FINDING_INVALID_FEN:
        case FINDING_VARIANT:
        case FINDING_TOO_LONG:
        case FINDING_FALSE_MATE_CLAIM:
        case FINDING_FALSE_DRAW_CLAIM:
        case FINDING_FALSE_FORFEIT: return verdict.Kind;
        default: return verdict.Analysed == RESULT_UNFINISHED ? FINDING_UNFINISHED : verdict.Kind;
    }
}

namespace {

void AddHalfPoints(std::int64_t& white, std::int64_t& black, ResultCode result) {
    if (result == RESULT_WHITE_WINS) white += 2;
    if (result == RESULT_BLACK_WINS) black += 2;
    if (result == RESULT_DRAW) ++white, ++black;
}

std::string PointsText(std::int64_t halfPoints) {
    return NumberText(halfPoints / 2) + (halfPoints % 2 != 0 ? ".5" : ".0");
}

// The share of the points of the games with a result, in per cent to one
// decimal, rounded half up; "-" with no such game.
std::string ScoreText(const PlayerTally& t) {
    const std::int64_t decided = t.Won + t.Drawn + t.Lost;
    if (decided == 0) return "-";
    const std::int64_t halfPoints = 2 * t.Won + t.Drawn;
    const std::int64_t tenths = (halfPoints * 1000 + decided) / (2 * decided);
    return NumberText(tenths / 10) + "." + NumberText(tenths % 10);
}

// Names go to a terminal or a CSV reader: in UTF-8, as the JSON record
// spells them, and without control characters, which would act on a
// terminal.
std::string PrintableName(std::string_view name) {
    std::string text = Utf8Text(name);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// Columns a name takes: one per character of UTF-8, one per other byte.
std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

void PadRight(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    for (std::size_t w = DisplayWidth(text); w < width; ++w) out += ' ';
}

void PadLeft(std::string& out, std::string_view text, std::size_t width) {
    for (std::size_t w = text.size(); w < width; ++w) out += ' ';
    out += text;
}

// New columns go at the end, so that a reader that counts columns keeps
// finding the old ones.
const char* const PLAYER_CSV_HEADERS[PLAYER_COLUMNS] = {
    "games",  "tag_points", "analysed_points", "time_wins",     "time_losses",       "illegal_moves",
    "false_claims", "adjudicated", "unfinished", "won", "drawn", "lost", "score_percent",
    "false_mate_claims", "false_draw_claims", "false_forfeits"};

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

const char* const PLAYER_HEADERS[PLAYER_COLUMNS] = {
    "games",        "tag points",  "analysed points", "time wins", "time losses", "illegal moves",
    "false claims", "adjudicated", "unfinished",      "won",       "drawn",       "lost",
    "score %",      "false mate claims", "false draw claims", "false forfeits"};

std::vector<PlayerRow> PlayersByStanding(const SummaryTally& summary) {
    std::vector<PlayerRow> rows;
    for (const auto& [name, tally] : summary.Players) rows.push_back({name, &tally});
    // The map is ordered by name, so a stable sort by points keeps names in order.
    std::stable_sort(rows.begin(), rows.end(), [](const PlayerRow& a, const PlayerRow& b) {
        return a.Tally->AnalysedHalfPoints > b.Tally->AnalysedHalfPoints;
    });
    return rows;
}

std::vector<std::string> PlayerCells(const PlayerTally& t) {
    return {NumberText(t.Games),        PointsText(t.TagHalfPoints), PointsText(t.AnalysedHalfPoints),
            NumberText(t.TimeWins),     NumberText(t.TimeLosses),    NumberText(t.IllegalMoves),
            NumberText(t.FalseClaims),  NumberText(t.Adjudicated),   NumberText(t.Unfinished),
            NumberText(t.Won),          NumberText(t.Drawn),         NumberText(t.Lost),
            ScoreText(t),               NumberText(t.FalseMateClaims), NumberText(t.FalseDrawClaims),
            NumberText(t.FalseForfeits)};
}

std::vector<TotalLine> TotalLines(const SummaryTally& tally) {
    return {{"all games", tally.Games},
            {"claims disagree", tally.ClaimsDisagree},
            {"duplicates left out", tally.DuplicatesLeftOut}};
}

void TallyGame(SummaryTally& summary, const CheckedGame& game) {
    if (game.DuplicateOf != 0) {
        ++summary.DuplicatesLeftOut;
        return;
    }
    const Verdict& verdict = *game.Judged;
    const SummaryRow row = RowOfGame(verdict);
    ++summary.Games;
    ++summary.RowCounts[row];
    if (game.HeaderResult != game.MovetextResult || game.MovetextResult != verdict.Analysed) ++summary.ClaimsDisagree;
    auto tallyOf = [&](std::string_view name) -> PlayerTally& {
        auto found = summary.Players.find(name);
        if (found == summary.Players.end()) found = summary.Players.emplace(std::string(name), PlayerTally{}).first;
        return found->second;
    };
    PlayerTally& w = tallyOf(game.White);
    PlayerTally& b = tallyOf(game.Black);  // the same tally when a player meets itself
    ++w.Games;
    ++b.Games;
    AddHalfPoints(w.TagHalfPoints, b.TagHalfPoints, game.HeaderResult);
    AddHalfPoints(w.AnalysedHalfPoints, b.AnalysedHalfPoints, verdict.Analysed);
    const int winner = WinnerSide(game);
    if (winner == WHITE) ++w.Won, ++b.Lost;
    if (winner == BLACK) ++b.Won, ++w.Lost;
    if (verdict.Analysed == RESULT_DRAW) ++w.Drawn, ++b.Drawn;
    if (verdict.Analysed == RESULT_UNFINISHED) ++w.Unfinished, ++b.Unfinished;
    if (row == FINDING_TIME) {
        if (verdict.Analysed == RESULT_WHITE_WINS) ++w.TimeWins, ++b.TimeLosses;
        if (verdict.Analysed == RESULT_BLACK_WINS) ++b.TimeWins, ++w.TimeLosses;
    }
    if (verdict.IllegalBy == WHITE) ++w.IllegalMoves;
    if (verdict.IllegalBy == BLACK) ++b.IllegalMoves;
    if (verdict.FalseClaimBy == WHITE || verdict.FalseClaimBy == BLACK) {
        PlayerTally& claimant = verdict.FalseClaimBy == WHITE ? w : b;
        ++claimant.FalseClaims;
        if (verdict.Kind == FINDING_FALSE_MATE_CLAIM) ++claimant.FalseMateClaims;
        if (verdict.Kind == FINDING_FALSE_DRAW_CLAIM) ++claimant.FalseDrawClaims;
        if (verdict.Kind == FINDING_FALSE_FORFEIT) ++claimant.FalseForfeits;
    }
    if (row == FINDING_ADJUDICATION) ++w.Adjudicated, ++b.Adjudicated;
}

std::string SummaryTableText(const SummaryTally& summary) {
    std::vector<std::string> names;
    const std::vector<PlayerRow> rows = PlayersByStanding(summary);
    for (const PlayerRow& row : rows) names.push_back(PrintableName(row.Name));
    std::size_t nameWidth = 6;  // "player"
    for (const std::string& name : names) nameWidth = std::max(nameWidth, DisplayWidth(name));
    std::string out;
    PadRight(out, "player", nameWidth);
    for (const char* header : PLAYER_HEADERS) {
        out += "  ";
        out += header;
    }
    out += "\r\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PadRight(out, names[r], nameWidth);
        const std::vector<std::string> cells = PlayerCells(*rows[r].Tally);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out += "  ";
            PadLeft(out, cells[i], std::string_view(PLAYER_HEADERS[i]).size());
        }
        out += "\r\n";
    }
    out += "\r\n";
    const std::vector<TotalLine> totals = TotalLines(summary);
    std::size_t kindWidth = 0;
    for (const char* name : SUMMARY_ROW_NAMES) kindWidth = std::max(kindWidth, std::string_view(name).size());
    for (const TotalLine& total : totals) kindWidth = std::max(kindWidth, std::string_view(total.Name).size());
    PadRight(out, "finding", kindWidth);
    out += "  games\r\n";
    for (int kind = 0; kind < SUMMARY_ROW_COUNT; ++kind) {
        PadRight(out, SUMMARY_ROW_NAMES[kind], kindWidth);
        out += "  ";
        PadLeft(out, NumberText(summary.RowCounts[kind]), 5);
        out += "\r\n";
    }
    for (const TotalLine& total : totals) {
        PadRight(out, total.Name, kindWidth);
        out += "  ";
        PadLeft(out, NumberText(total.Count), 5);
        out += "\r\n";
    }
    return out;
}

std::string SummaryCsvText(const SummaryTally& summary) {
    std::string out = "player";
    for (const char* header : PLAYER_CSV_HEADERS) {
        out += ',';
        out += header;
    }
    out += "\r\n";
    for (const PlayerRow& row : PlayersByStanding(summary)) {
        out += CsvField(PrintableName(row.Name));
        for (const std::string& cell : PlayerCells(*row.Tally)) {
            out += ',';
            out += cell;
        }
        out += "\r\n";
    }
    out += "\r\nfinding,games\r\n";
    for (int kind = 0; kind < SUMMARY_ROW_COUNT; ++kind) {
        out += CsvField(SUMMARY_ROW_NAMES[kind]);
        out += ',';
        out += NumberText(summary.RowCounts[kind]);
        out += "\r\n";
    }
    for (const TotalLine& total : TotalLines(summary)) {
        out += total.Name;
        out += ',';
        out += NumberText(total.Count);
        out += "\r\n";
    }
    return out;
}
