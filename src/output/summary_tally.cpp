/*
 * Sorts settled games into counts per player and per finding, and lays those counts out as an
 * aligned table or as CSV. TallyGame does the counting in a SummaryTally that the caller owns, and
 * the layout functions only read it afterwards. Points stay whole half points until they are
 * printed, so sums are exact. Both layouts take a player's figures from PlayerCells and their
 * closing lines from TotalLines, so a change of order there shows in both.
 */
#include "output/summary_tally.h"

#include <algorithm>

#include "notation/number_text.h"
#include "output/table_text.h"

SummaryRow RowOfGame(const Verdict& verdict) {
    const bool unfinished = verdict.Analysed == RESULT_UNFINISHED;
    return unfinished && !FindingOf(verdict.Kind).KeepsRowWhenUnfinished ? FINDING_UNFINISHED : verdict.Kind;
}

namespace {

// The member pointer picks the total that grows, so tag points and analysed points share one rule:
// 2 for a win, 1 each for a draw, nothing for another result. When both pointers are one tally, a
// player that met itself gains 2 from a won game and from a draw alike.
void AddHalfPoints(PlayerTally* white, PlayerTally* black, std::int64_t PlayerTally::*points, ResultCode result) {
    const int whiteHalves = result == RESULT_WHITE_WINS ? 2 : result == RESULT_DRAW ? 1 : 0;
    const int blackHalves = result == RESULT_BLACK_WINS ? 2 : result == RESULT_DRAW ? 1 : 0;
    if (white != nullptr) white->*points += whiteHalves;
    if (black != nullptr) black->*points += blackHalves;
}

// 7 half points give "3.5" and 8 give "4.0".
std::string PointsText(std::int64_t halfPoints) {
    return NumberText(halfPoints / 2) + (halfPoints % 2 != 0 ? ".5" : ".0");
}

// The share of the points of the games with a result, in per cent to one
// decimal, rounded half up; "-" with no such game.
std::string ScoreText(const PlayerTally& t) {
    const std::int64_t decided = t.Won + t.Drawn + t.Lost;
    if (decided == 0) return "-";
    const std::int64_t halfPoints = 2 * t.Won + t.Drawn;
    // The score in tenths of a per cent is halfPoints * 1000 / (2 * decided); adding decided, half
    // the divisor, rounds half up. One win and two draws: (4 * 1000 + 3) / 6 = 667, printed as
    // "66.7".
    const std::int64_t tenths = (halfPoints * 1000 + decided) / (2 * decided);
    return NumberText(tenths / 10) + "." + NumberText(tenths % 10);
}

// New columns go at the end, so that a reader that counts columns keeps
// finding the old ones.
const char* const PLAYER_CSV_HEADERS[PLAYER_COLUMNS] = {
    "games",  "tag_points", "analysed_points", "time_wins",     "time_losses",       "illegal_moves",
    "false_claims", "adjudicated", "unfinished", "won", "drawn", "lost", "score_percent",
    "false_mate_claims", "false_draw_claims", "false_forfeits", "no_result", "abandoned"};

// The column of the score, empty in the CSV when there is none.
constexpr int SCORE_COLUMN = 12;

// The tally of a side's own player, made on first sight; null for a side
// without a tag of its own.
PlayerTally* TallyOfPlayer(SummaryTally& summary, bool hasTag, std::string_view name) {
    if (!hasTag) return nullptr;
    std::string converted;
    // The key may be a view of `converted`, which therefore has to live until the map has made its
    // own copy.
    name = PlayerKey(name, converted);
    auto found = summary.Players.find(name);
    if (found == summary.Players.end()) found = summary.Players.emplace(std::string(name), PlayerTally{}).first;
    // Inserting into a std::map moves no other entry, so TallyGame can keep the first player's
    // pointer while the second player is added.
    return &found->second;
}

}  // namespace

// Same order as PLAYER_CSV_HEADERS and PlayerCells. The length of a header is also its column's
// width in the text table.
const char* const PLAYER_HEADERS[PLAYER_COLUMNS] = {
    "games",        "tag points",  "analysed points", "time wins", "time losses", "illegal moves",
    "false claims", "adjudicated", "unfinished",      "won",       "drawn",       "lost",
    "score %",      "false mate claims", "false draw claims", "false forfeits", "no result", "abandoned"};

// The rows borrow names and tallies from `summary`, which must outlive them.
std::vector<PlayerRow> PlayersByStanding(const SummaryTally& summary) {
    std::vector<PlayerRow> rows;
    for (const auto& [name, tally] : summary.Players) rows.push_back({name, &tally});
    // The map is ordered by name, so a stable sort by points keeps names in order.
    std::stable_sort(rows.begin(), rows.end(), [](const PlayerRow& a, const PlayerRow& b) {
        return a.Tally->AnalysedHalfPoints > b.Tally->AnalysedHalfPoints;
    });
    return rows;
}

// The order must match both header arrays, and the score must stay at SCORE_COLUMN, the one place
// where SummaryCsvText blanks a "-".
std::vector<std::string> PlayerCells(const PlayerTally& t) {
    return {NumberText(t.Games),        PointsText(t.TagHalfPoints), PointsText(t.AnalysedHalfPoints),
            NumberText(t.TimeWins),     NumberText(t.TimeLosses),    NumberText(t.IllegalMoves),
            NumberText(t.FalseClaims),  NumberText(t.Adjudicated),   NumberText(t.Unfinished),
            NumberText(t.Won),          NumberText(t.Drawn),         NumberText(t.Lost),
            ScoreText(t),               NumberText(t.FalseMateClaims), NumberText(t.FalseDrawClaims),
            NumberText(t.FalseForfeits), NumberText(t.NoResult), NumberText(t.Abandoned)};
}

std::vector<TotalLine> TotalLines(const SummaryTally& tally) {
    return {{"all games", "all_games", tally.Games},
            {"claims disagree", "claims_disagree", tally.ClaimsDisagree},
            {"duplicates left out", "duplicates_left_out", tally.DuplicatesLeftOut}};
}

void TallyGame(SummaryTally& summary, const CheckedGame& game) {
    // A repeat leaves before any other count is touched, so the finding rows always add up to
    // Games.
    if (game.DuplicateOf != 0) {
        ++summary.DuplicatesLeftOut;
        return;
    }
    const Verdict& verdict = *game.Judged;
    const SummaryRow row = RowOfGame(verdict);
    ++summary.Games;
    ++summary.RowCounts[row];
    // Two comparisons cover all three results. A tag and token of 1-0 with an analysed draw count
    // once, as does a game where all three differ.
    if (game.HeaderResult != game.MovetextResult || game.MovetextResult != verdict.Analysed) ++summary.ClaimsDisagree;
    PlayerTally* w = TallyOfPlayer(summary, game.HasWhiteTag, game.WhiteTag);
    // The same tally when a player meets itself.
    PlayerTally* b = TallyOfPlayer(summary, game.HasBlackTag, game.BlackTag);
    // Runs the count once for each side that has a tally. A player that met itself is counted for
    // both sides, so one such game adds 2 to its Games.
    const auto both = [&](auto&& count) {
        if (w != nullptr) count(*w, WHITE);
        if (b != nullptr) count(*b, BLACK);
    };
    const int winner = WinnerSide(game);
    const bool resultLess = verdict.Analysed == RESULT_UNFINISHED;
    both([&](PlayerTally& t, int side) {
        ++t.Games;
        if (winner == side) ++t.Won;
        // 1 - side is the opponent, which needs WHITE and BLACK to be 0 and 1.
        if (winner == 1 - side) ++t.Lost;
        if (verdict.Analysed == RESULT_DRAW) ++t.Drawn;
        if (row == FINDING_UNFINISHED) ++t.Unfinished;
        // A game without an analysed result goes either to Unfinished or to NoResult, never to
        // both: the row decides, not the kind.
        if (resultLess && row != FINDING_UNFINISHED) ++t.NoResult;
        if (row == FINDING_TIME && winner == side) ++t.TimeWins;
        if (row == FINDING_TIME && winner == 1 - side) ++t.TimeLosses;
        if (verdict.IllegalBy == side) ++t.IllegalMoves;
        if (row == FINDING_ADJUDICATION) ++t.Adjudicated;
        if (row == FINDING_ABANDONED) ++t.Abandoned;
        if (verdict.FalseClaimBy == side) {
            ++t.FalseClaims;
            // The kind is tested here, not the row, so a false claim is still told apart when
            // RowOfGame has moved its game to the unfinished row.
            if (verdict.Kind == FINDING_FALSE_MATE_CLAIM) ++t.FalseMateClaims;
            if (verdict.Kind == FINDING_FALSE_DRAW_CLAIM) ++t.FalseDrawClaims;
            if (verdict.Kind == FINDING_FALSE_FORFEIT) ++t.FalseForfeits;
        }
    });
    if (game.HasResultTag) AddHalfPoints(w, b, &PlayerTally::TagHalfPoints, game.HeaderResult);
    AddHalfPoints(w, b, &PlayerTally::AnalysedHalfPoints, verdict.Analysed);
}

std::string SummaryTableText(const SummaryTally& summary) {
    std::vector<std::string> names;
    const std::vector<PlayerRow> rows = PlayersByStanding(summary);
    // Names are made printable before they are measured, so the width is that of the text written.
    // names[r] belongs to rows[r].
    for (const PlayerRow& row : rows) names.push_back(PrintableName(row.Name));
    std::size_t nameWidth = 6;  // "player"
    for (const std::string& name : names) nameWidth = std::max(nameWidth, DisplayWidth(name));
    std::string out;
    PadRight(out, "player", nameWidth);
    for (const char* header : PLAYER_HEADERS) {
        out += "  ";
        out += header;
    }
    out += "\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PadRight(out, names[r], nameWidth);
        const std::vector<std::string> cells = PlayerCells(*rows[r].Tally);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out += "  ";
            // "time wins" makes a column of 9. A longer cell is not cut but pushes the rest of its
            // line to the right.
            PadLeft(out, cells[i], std::string_view(PLAYER_HEADERS[i]).size());
        }
        out += "\n";
    }
    out += "\n";
    const std::vector<TotalLine> totals = TotalLines(summary);
    std::size_t kindWidth = 0;
    // Findings and totals share one name column, so both are measured. These are byte counts,
    // equal to terminal columns only for ASCII names.
    for (const FindingRow& row : FINDINGS) kindWidth = std::max(kindWidth, row.RowName.size());
    for (const TotalLine& total : totals) kindWidth = std::max(kindWidth, std::string_view(total.Name).size());
    PadRight(out, "finding", kindWidth);
    out += "  games\n";
    // The kind indexes both FINDINGS and RowCounts, so FINDINGS must list the kinds in the order
    // of their values.
    for (int kind = 0; kind < SUMMARY_ROW_COUNT; ++kind) {
        PadRight(out, FINDINGS[kind].RowName, kindWidth);
        out += "  ";
        // 5 is the width of the heading "games".
        PadLeft(out, NumberText(summary.RowCounts[kind]), 5);
        out += "\n";
    }
    for (const TotalLine& total : totals) {
        PadRight(out, total.Name, kindWidth);
        out += "  ";
        PadLeft(out, NumberText(total.Count), 5);
        out += "\n";
    }
    return out;
}

std::string SummaryCsvText(const SummaryTally& summary) {
    std::string out = "kind,name";
    for (const char* header : PLAYER_CSV_HEADERS) {
        out += ',';
        out += header;
    }
    out += "\r\n";
    for (const PlayerRow& row : PlayersByStanding(summary)) {
        out += "player,";
        // PrintableName has already replaced line ends by "?", so only a comma or a quote in the
        // name leads to quoting here.
        out += CsvField(PrintableName(row.Name));
        const std::vector<std::string> cells = PlayerCells(*row.Tally);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out += ',';
            // The comma is written even when the score is left out, so the later columns keep
            // their places.
            if (i != SCORE_COLUMN || cells[i] != "-") out += cells[i];
        }
        out += "\r\n";
    }
    // A finding's row has its count of games and no other figure.
    const std::string emptyCells(PLAYER_COLUMNS - 1, ',');
    // With the kind, the name, the count and 17 empty fields, a finding's row has 20 fields, as
    // many as the header line.
    const auto findingRow = [&](std::string_view name, std::int64_t count) {
        out += "finding,";
        out += name;
        out += ',';
        out += NumberText(count);
        out += emptyCells;
        out += "\r\n";
    };
    for (int kind = 0; kind < SUMMARY_ROW_COUNT; ++kind)
        findingRow(FINDINGS[kind].Identifier, summary.RowCounts[kind]);
    for (const TotalLine& total : TotalLines(summary)) findingRow(total.Identifier, total.Count);
    return out;
}
