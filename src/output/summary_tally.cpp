#include "output/summary_tally.h"

#include <algorithm>

#include "notation/number_text.h"
#include "output/utf8_text.h"

SummaryRow RowOfGame(const Verdict& verdict) {
    const bool unfinished = verdict.Analysed == RESULT_UNFINISHED;
    return unfinished && !FindingOf(verdict.Kind).KeepsRowWhenUnfinished ? FINDING_UNFINISHED : verdict.Kind;
}

namespace {

void AddHalfPoints(PlayerTally* white, PlayerTally* black, std::int64_t PlayerTally::*points, ResultCode result) {
    const int whiteHalves = result == RESULT_WHITE_WINS ? 2 : result == RESULT_DRAW ? 1 : 0;
    const int blackHalves = result == RESULT_BLACK_WINS ? 2 : result == RESULT_DRAW ? 1 : 0;
    if (white != nullptr) white->*points += whiteHalves;
    if (black != nullptr) black->*points += blackHalves;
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

// The code point of the UTF-8 sequence at `at` (valid UTF-8), and its length.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + length > text.size()) {
        length = 1;
        return 0xFFFD;
    }
    char32_t value = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) value = value << 6 | (byte(i) & 0x3F);
    return value;
}

struct CodeRange {
    char32_t First, Last;
};

bool InRanges(char32_t c, const CodeRange* ranges, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (c >= ranges[i].First && c <= ranges[i].Last) return true;
    return false;
}

// Marks that combine with the character before, and characters that take
// no column (zero-width spaces and joiners, variation selectors).
constexpr CodeRange ZERO_WIDTH[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948},
    {0x094D, 0x094D}, {0x0951, 0x0957}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and fullwidth characters, and the emoji shown wide.
constexpr CodeRange WIDE[] = {
    {0x1100, 0x115F},  {0x2E80, 0x303E},  {0x3041, 0x33FF},  {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},  {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},  {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

void PadRight(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    for (std::size_t w = DisplayWidth(text); w < width; ++w) out += ' ';
}

void PadLeft(std::string& out, std::string_view text, std::size_t width) {
    for (std::size_t w = DisplayWidth(text); w < width; ++w) out += ' ';
    out += text;
}

// New columns go at the end, so that a reader that counts columns keeps
// finding the old ones.
const char* const PLAYER_CSV_HEADERS[PLAYER_COLUMNS] = {
    "games",  "tag_points", "analysed_points", "time_wins",     "time_losses",       "illegal_moves",
    "false_claims", "adjudicated", "unfinished", "won", "drawn", "lost", "score_percent",
    "false_mate_claims", "false_draw_claims", "false_forfeits", "no_result", "abandoned"};

// The column of the score, empty in the CSV when there is none.
constexpr int SCORE_COLUMN = 12;

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The tally of a side's own player, made on first sight; null for a side
// without a tag of its own.
PlayerTally* TallyOfPlayer(SummaryTally& summary, bool hasTag, std::string_view name) {
    if (!hasTag) return nullptr;
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string converted;
    if (!ascii) {
        converted = Utf8Text(name);
        name = converted;
    }
    auto found = summary.Players.find(name);
    if (found == summary.Players.end()) found = summary.Players.emplace(std::string(name), PlayerTally{}).first;
    return &found->second;
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length;
        const char32_t c = CodePointAt(text, at, length);
        at += length;
        if (InRanges(c, ZERO_WIDTH, std::size(ZERO_WIDTH))) continue;
        width += InRanges(c, WIDE, std::size(WIDE)) ? 2 : 1;
    }
    return width;
}

const char* const PLAYER_HEADERS[PLAYER_COLUMNS] = {
    "games",        "tag points",  "analysed points", "time wins", "time losses", "illegal moves",
    "false claims", "adjudicated", "unfinished",      "won",       "drawn",       "lost",
    "score %",      "false mate claims", "false draw claims", "false forfeits", "no result", "abandoned"};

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
            NumberText(t.FalseForfeits), NumberText(t.NoResult), NumberText(t.Abandoned)};
}

std::vector<TotalLine> TotalLines(const SummaryTally& tally) {
    return {{"all games", "all_games", tally.Games},
            {"claims disagree", "claims_disagree", tally.ClaimsDisagree},
            {"duplicates left out", "duplicates_left_out", tally.DuplicatesLeftOut}};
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
    PlayerTally* w = TallyOfPlayer(summary, game.HasWhiteTag, game.WhiteTag);
    // The same tally when a player meets itself.
    PlayerTally* b = TallyOfPlayer(summary, game.HasBlackTag, game.BlackTag);
    const auto both = [&](auto&& count) {
        if (w != nullptr) count(*w, WHITE);
        if (b != nullptr) count(*b, BLACK);
    };
    const int winner = WinnerSide(game);
    const bool resultLess = verdict.Analysed == RESULT_UNFINISHED;
    both([&](PlayerTally& t, int side) {
        ++t.Games;
        if (winner == side) ++t.Won;
        if (winner == 1 - side) ++t.Lost;
        if (verdict.Analysed == RESULT_DRAW) ++t.Drawn;
        if (row == FINDING_UNFINISHED) ++t.Unfinished;
        if (resultLess && row != FINDING_UNFINISHED) ++t.NoResult;
        if (row == FINDING_TIME && winner == side) ++t.TimeWins;
        if (row == FINDING_TIME && winner == 1 - side) ++t.TimeLosses;
        if (verdict.IllegalBy == side) ++t.IllegalMoves;
        if (row == FINDING_ADJUDICATION) ++t.Adjudicated;
        if (row == FINDING_ABANDONED) ++t.Abandoned;
        if (verdict.FalseClaimBy == side) {
            ++t.FalseClaims;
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
            PadLeft(out, cells[i], std::string_view(PLAYER_HEADERS[i]).size());
        }
        out += "\n";
    }
    out += "\n";
    const std::vector<TotalLine> totals = TotalLines(summary);
    std::size_t kindWidth = 0;
    for (const FindingRow& row : FINDINGS) kindWidth = std::max(kindWidth, row.RowName.size());
    for (const TotalLine& total : totals) kindWidth = std::max(kindWidth, std::string_view(total.Name).size());
    PadRight(out, "finding", kindWidth);
    out += "  games\n";
    for (int kind = 0; kind < SUMMARY_ROW_COUNT; ++kind) {
        PadRight(out, FINDINGS[kind].RowName, kindWidth);
        out += "  ";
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
        out += CsvField(PrintableName(row.Name));
        const std::vector<std::string> cells = PlayerCells(*row.Tally);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out += ',';
            if (i != SCORE_COLUMN || cells[i] != "-") out += cells[i];
        }
        out += "\r\n";
    }
    // A finding's row has its count of games and no other figure.
    const std::string emptyCells(PLAYER_COLUMNS - 1, ',');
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
