/*
 * Tallies settled games by player and by kind of finding, and lays the totals out as aligned text
 * or CSV. TakeGameFacts condenses the current game while Game and Pos still hold it; TallyGame
 * then adds those facts to Summary, with the names and header result given separately. Summary
 * belongs to one thread, so resetting, tallying and printing must happen on the same one. Both
 * tables take their rows from PlayersByStanding and their cells from PlayerCells, which keeps
 * order and figures alike.
 */
#include "driver/summary.h"

#include <algorithm>
#include <vector>

#include "common/game_record.h"
#include "driver/utf8_text.h"
#include "engine/position.h"
#include "notation/fen.h"

thread_local RunSummary Summary;

// Indexed by FindingKind, so the entries must follow the order of the enum. The compiler notices
// neither a swap nor a missing name, which would leave a null pointer at the end.
const char* const FINDING_NAMES[FINDING_KIND_COUNT] = {
    "mates",          "stalemates",        "resignations",        "time",
    "agreement",      "fifty moves",       "repetition",          "insufficient material",
    "blocked position", "adjudication",    "illegal move",        "invalid FEN",
    "variant not checked", "game too long", "unknown reason",      "unfinished",
};

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.starts_with(start); }

// Reads the kind back from the wording of the analysis text, so a phrase changed where that text
// is made must be changed here too; otherwise its games fall through to FINDING_UNKNOWN_REASON.
// The first match wins.
FindingKind KindOfGame() {
    const std::string_view text = TextView(Game.AnalysisText);
    if (StartsWith(text, "invalid FEN tag: ")) return FINDING_INVALID_FEN;
    if (StartsWith(text, "variant not checked: ")) return FINDING_VARIANT;
    if (StartsWith(text, "game too long: ")) return FINDING_TOO_LONG;
    if (StartsWith(text, "illegal move ")) return FINDING_ILLEGAL_MOVE;
    // Comes after the prefixes above so that, for example, an unfinished game with an invalid FEN
    // tag is counted under the tag.
    if (Game.AnalysedResult == RESULT_UNFINISHED) return FINDING_UNFINISHED;
    if (text == "white mates" || text == "black mates") return FINDING_MATE;
    if (text == "stalemate") return FINDING_STALEMATE;
    if (text == "white resigns" || text == "black resigns") return FINDING_RESIGNATION;
    if (StartsWith(text, "win on time")) return FINDING_TIME;
    if (text == "agreement?") return FINDING_AGREEMENT;
    if (StartsWith(text, "fifty moves rule")) return FINDING_FIFTY_MOVES;
    if (StartsWith(text, "three repetition")) return FINDING_REPETITION;
    // Looks anywhere in the text, so it has to follow the tests on prefixes: a text that starts
    // with "win on time" and also contains "insuff" stays a time finding.
    if (text.find("insuff") != std::string_view::npos) return FINDING_INSUFFICIENT_MATERIAL;
    if (text == "blocked position") return FINDING_BLOCKED_POSITION;
    if (StartsWith(text, "awarded")) return FINDING_ADJUDICATION;
    return FINDING_UNKNOWN_REASON;
}

// The side a ply was made by, counted from the standard start.
int SideOfPly(std::int32_t ply) { return AbsolutePly(ply) % 2 != 0 ? WHITE : BLACK; }

// Points are kept doubled so that a draw stays a whole number: 2 for a win, 1 each for a draw. An
// unfinished game adds nothing.
void AddHalfPoints(std::int64_t& white, std::int64_t& black, ResultCode result) {
    if (result == RESULT_WHITE_WINS) white += 2;
    if (result == RESULT_BLACK_WINS) black += 2;
    if (result == RESULT_DRAW) ++white, ++black;
}

// 5 half points give "2.5" and 4 give "2.0".
std::string PointsText(std::int64_t halfPoints) {
    return NumberText(halfPoints / 2) + (halfPoints % 2 != 0 ? ".5" : ".0");
}

// Names go to a terminal or a CSV reader: in UTF-8, as the JSON record
// spells them, and without control characters, which would act on a
// terminal.
std::string PrintableName(std::string_view name) {
    std::string text = Utf8Text(name);
    // The cast matters: where char is signed, the bytes of a non-ASCII character would be negative
    // and would all turn into question marks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// Columns a name takes: one per character of UTF-8, one per other byte.
std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: a letter stored as C3
    // A9 has width 1.
    for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

void PadRight(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    for (std::size_t w = DisplayWidth(text); w < width; ++w) out += ' ';
}

// Measures bytes, not columns, which is enough for the numbers it is given.
void PadLeft(std::string& out, std::string_view text, std::size_t width) {
    for (std::size_t w = text.size(); w < width; ++w) out += ' ';
    out += text;
}

// Column order must match PLAYER_HEADERS and PlayerCells; a new column has to be added to all
// three and to PLAYER_COLUMNS.
const char* const PLAYER_CSV_HEADERS[] = {"games",         "tag_points",   "analysed_points", "time_wins", "time_losses",
                                          "illegal_moves", "false_claims", "adjudicated",     "unfinished"};

std::string CsvField(std::string_view text) {
    // Line breaks need no test, since PrintableName has already replaced them in players' names. A
    // field such as O"K becomes "O""K".
    if (text.find_first_of(",\"") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

const char* const PLAYER_HEADERS[PLAYER_COLUMNS] = {"games",       "tag points",    "analysed points",
                                                    "time wins",   "time losses",   "illegal moves",
                                                    "false claims", "adjudicated",  "unfinished"};

// The rows point into Summary.Players rather than copying it, so they must not be used after
// ResetSummary.
std::vector<PlayerRow> PlayersByStanding() {
    std::vector<PlayerRow> rows;
    for (const auto& [name, tally] : Summary.Players) rows.push_back({name, &tally});
    // The map is ordered by name, so a stable sort by points keeps names in order.
    std::stable_sort(rows.begin(), rows.end(), [](const PlayerRow& a, const PlayerRow& b) {
        return a.Tally->AnalysedHalfPoints > b.Tally->AnalysedHalfPoints;
    });
    return rows;
}

std::vector<std::string> PlayerCells(const PlayerTally& t) {
    return {NumberText(t.Games),        PointsText(t.TagHalfPoints), PointsText(t.AnalysedHalfPoints),
            NumberText(t.TimeWins),     NumberText(t.TimeLosses),    NumberText(t.IllegalMoves),
            NumberText(t.FalseClaims),  NumberText(t.Adjudicated),   NumberText(t.Unfinished)};
}

GameFacts TakeGameFacts() {
    GameFacts facts{static_cast<std::int8_t>(KindOfGame()), NO_SIDE, NO_SIDE, Game.AnalysedResult};
    if (Game.IllegalPly != 0) facts.IllegalBy = static_cast<std::int8_t>(SideOfPly(Game.IllegalPly));
    // A mate the comment names that is not on the board is the claimant's;
    // a draw claim the analysis cannot confirm is taken as made with the
    // last move, as engines claim.
    if (TextView(Game.AnalysisText).starts_with("no mate on board")) {
        // The side the movetext names as winner is charged with the false mate. With any other
        // movetext result nobody is.
        if (Game.MovetextResult == RESULT_WHITE_WINS) facts.FalseClaimBy = WHITE;
        if (Game.MovetextResult == RESULT_BLACK_WINS) facts.FalseClaimBy = BLACK;
    } else if (Game.MovetextResult == RESULT_DRAW && TextView(Game.AnalysisText) == "no draw found") {
        // Pos.Side is to move in the final position, so the last move was its opponent's. Pos must
        // therefore still stand at the end of the game.
        facts.FalseClaimBy = static_cast<std::int8_t>(Pos.Side == WHITE ? BLACK : WHITE);
    }
    return facts;
}

void ResetSummary() {
    Summary.Players.clear();
    for (std::int64_t& count : Summary.KindCounts) count = 0;
    Summary.Games = 0;
}

void TallyGame(std::string_view white, std::string_view black, ResultCode header, const GameFacts& facts) {
    ++Summary.Games;
    ++Summary.KindCounts[facts.Kind];
    // The lookup works on the view itself; a string is made only when a name first appears.
    // PlayerTally{} starts the new counts at zero.
    auto tallyOf = [](std::string_view name) -> PlayerTally& {
        auto found = Summary.Players.find(name);
        if (found == Summary.Players.end()) found = Summary.Players.emplace(std::string(name), PlayerTally{}).first;
        return found->second;
    };
    // Adding the second player leaves this reference valid, because std::map does not move its
    // elements. A container that does would break it.
    PlayerTally& w = tallyOf(white);
    PlayerTally& b = tallyOf(black);  // the same tally when a player meets itself
    // A player who meets itself gets two games here, while Summary.Games rises by one.
    ++w.Games;
    ++b.Games;
    AddHalfPoints(w.TagHalfPoints, b.TagHalfPoints, header);
    AddHalfPoints(w.AnalysedHalfPoints, b.AnalysedHalfPoints, facts.Analysed);
    // Time wins and losses follow the analysed result, not the Result tag.
    if (facts.Kind == FINDING_TIME) {
        if (facts.Analysed == RESULT_WHITE_WINS) ++w.TimeWins, ++b.TimeLosses;
        if (facts.Analysed == RESULT_BLACK_WINS) ++b.TimeWins, ++w.TimeLosses;
    }
    if (facts.IllegalBy == WHITE) ++w.IllegalMoves;
    if (facts.IllegalBy == BLACK) ++b.IllegalMoves;
    if (facts.FalseClaimBy == WHITE) ++w.FalseClaims;
    if (facts.FalseClaimBy == BLACK) ++b.FalseClaims;
    if (facts.Kind == FINDING_ADJUDICATION) ++w.Adjudicated, ++b.Adjudicated;
    if (facts.Kind == FINDING_UNFINISHED) ++w.Unfinished, ++b.Unfinished;
}

std::string SummaryTableText() {
    std::vector<std::string> names;
    const std::vector<PlayerRow> rows = PlayersByStanding();
    // Names are made printable before measuring, since the conversion can change their width.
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
            // The header alone sets the column's width: under "games", 5 wide, "120" gets two
            // spaces in front. A longer number is not cut but shifts the rest of its row.
            PadLeft(out, cells[i], std::string_view(PLAYER_HEADERS[i]).size());
        }
        out += "\r\n";
    }
    out += "\r\n";
    std::size_t kindWidth = 9;  // "all games"
    for (const char* name : FINDING_NAMES) kindWidth = std::max(kindWidth, std::string_view(name).size());
    PadRight(out, "finding", kindWidth);
    out += "  games\r\n";
    for (int kind = 0; kind < FINDING_KIND_COUNT; ++kind) {
        PadRight(out, FINDING_NAMES[kind], kindWidth);
        out += "  ";
        PadLeft(out, NumberText(Summary.KindCounts[kind]), 5);
        out += "\r\n";
    }
    // Each tallied game adds one to a single kind, so this total equals the sum of the rows above.
    PadRight(out, "all games", kindWidth);
    out += "  ";
    PadLeft(out, NumberText(Summary.Games), 5);
    out += "\r\n";
    return out;
}

std::string SummaryCsvText() {
    std::string out = "player";
    for (const char* header : PLAYER_CSV_HEADERS) {
        out += ',';
        out += header;
    }
    out += "\r\n";
    for (const PlayerRow& row : PlayersByStanding()) {
        out += CsvField(PrintableName(row.Name));
        for (const std::string& cell : PlayerCells(*row.Tally)) {
            out += ',';
            out += cell;
        }
        out += "\r\n";
    }
    // The empty line separates the two tables, which have different columns.
    out += "\r\nfinding,games\r\n";
    for (int kind = 0; kind < FINDING_KIND_COUNT; ++kind) {
        out += CsvField(FINDING_NAMES[kind]);
        out += ',';
        out += NumberText(Summary.KindCounts[kind]);
        out += "\r\n";
    }
    out += "all games,";
    out += NumberText(Summary.Games);
    out += "\r\n";
    return out;
}
