// The overview of a run: a row per player and a row per kind of finding,
// tallied game by game in input order. The summary prints it; the page
// shows its player table and filters by its rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/checked_game.h"

// The rows of the table of findings, in their order: one for each kind
// of finding.
using SummaryRow = FindingKind;
inline constexpr int SUMMARY_ROW_COUNT = FINDING_KIND_COUNT;

// The row a settled game counts in: its kind, except that a game whose
// analysed result is "*" counts as unfinished unless its kind keeps its
// row (FindingRow::KeepsRowWhenUnfinished). The rows' names, in the table
// and the CSV, are the kinds' (FINDINGS).
SummaryRow RowOfGame(const Verdict& verdict);

struct PlayerTally {
    std::int64_t Games;
    std::int64_t TagHalfPoints;       // by the Result tags, in half points
    std::int64_t AnalysedHalfPoints;  // by the analysed results
    std::int64_t TimeWins, TimeLosses, IllegalMoves, FalseClaims, Adjudicated;
    // Games left unfinished: the row of findings of that name counts the
    // same games. With the won, drawn and lost ones, and those left without
    // a result for another reason (a false draw claim or forfeit, by
    // either side, or a game not replayed), they make up the player's games.
    std::int64_t Unfinished;
    std::int64_t Won, Drawn, Lost;
    // The false claims of each kind, counted against the claimant.
    std::int64_t FalseMateClaims, FalseDrawClaims, FalseForfeits;
    std::int64_t NoResult;
    // Games abandoned, disconnected or stalled, by either side.
    std::int64_t Abandoned;
};

struct SummaryTally {
    std::map<std::string, PlayerTally, std::less<>> Players;
    std::int64_t RowCounts[SUMMARY_ROW_COUNT] = {};
    std::int64_t Games = 0;  // counted, duplicates left out
    // Games whose Result tag, result token and analysed result are not all one.
    std::int64_t ClaimsDisagree = 0;
    std::int64_t DuplicatesLeftOut = 0;
};

// Counts a settled game, unless it repeats an earlier one: that is only
// counted as left out. A player is the game's own White or Black tag, read
// whole and in UTF-8 (its Latin-1 and UTF-8 spellings are one player); a
// side without its own tag is no player's, and a game without its own
// Result tag gives no points by the tags.
void TallyGame(SummaryTally& tally, const CheckedGame& game);

// A player's row: the name in UTF-8 and the tally.
struct PlayerRow {
    std::string_view Name;
    const PlayerTally* Tally;
};

// The players, most points by the analysis first, then by name.
std::vector<PlayerRow> PlayersByStanding(const SummaryTally& tally);

// The columns after the name: their headers, and a player's cells (the
// score "-" without a game with a result).
inline constexpr int PLAYER_COLUMNS = 18;
extern const char* const PLAYER_HEADERS[PLAYER_COLUMNS];
std::vector<std::string> PlayerCells(const PlayerTally& tally);

// The lines after the rows of findings: their names, as the text and the
// CSV write them, and counts.
struct TotalLine {
    const char* Name;
    const char* Identifier;
    std::int64_t Count;
};
std::vector<TotalLine> TotalLines(const SummaryTally& tally);

// The two tables as aligned text, lines ended by LF; or as one CSV table
// (its first column the row's kind, "player" or "finding"), lines ended
// by CR LF.
std::string SummaryTableText(const SummaryTally& tally);
std::string SummaryCsvText(const SummaryTally& tally);
