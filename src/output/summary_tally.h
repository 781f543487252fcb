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

// The row names, as the summary and the page write them.
extern const char* const SUMMARY_ROW_NAMES[SUMMARY_ROW_COUNT];

// The row a settled game counts in: its kind, except that a game whose
// analysed result is "*" counts as unfinished unless it was not replayed
// at all or its claim was found false.
SummaryRow RowOfGame(const Verdict& verdict);

struct PlayerTally {
    std::int64_t Games;
    std::int64_t TagHalfPoints;       // by the Result tags, in half points
    std::int64_t AnalysedHalfPoints;  // by the analysed results
    std::int64_t TimeWins, TimeLosses, IllegalMoves, FalseClaims, Adjudicated;
    // Games the analysis left without a result ("*"): with the won, drawn
    // and lost ones they make up the player's games.
    std::int64_t Unfinished;
    std::int64_t Won, Drawn, Lost;
    // The false claims of each kind, counted against the claimant.
    std::int64_t FalseMateClaims, FalseDrawClaims, FalseForfeits;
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
// counted as left out.
void TallyGame(SummaryTally& tally, const CheckedGame& game);

// A player's row: the name as the input has it and the tally.
struct PlayerRow {
    std::string_view Name;
    const PlayerTally* Tally;
};

// The players, most points by the analysis first, then by name.
std::vector<PlayerRow> PlayersByStanding(const SummaryTally& tally);

// The columns after the name: their headers, and a player's cells.
inline constexpr int PLAYER_COLUMNS = 16;
extern const char* const PLAYER_HEADERS[PLAYER_COLUMNS];
std::vector<std::string> PlayerCells(const PlayerTally& tally);

// The lines after the rows of findings: their names and counts.
struct TotalLine {
    const char* Name;
    std::int64_t Count;
};
std::vector<TotalLine> TotalLines(const SummaryTally& tally);

// The two tables as aligned text, or as CSV; lines end with CR LF.
std::string SummaryTableText(const SummaryTally& tally);
std::string SummaryCsvText(const SummaryTally& tally);
