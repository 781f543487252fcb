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

// The rows of the table of findings, in their order.
enum SummaryRow : std::int8_t {
    ROW_MATES,
    ROW_STALEMATES,
    ROW_RESIGNATIONS,
    ROW_TIME,
    ROW_AGREEMENT,
    ROW_FIFTY_MOVES,
    ROW_REPETITION,
    ROW_INSUFFICIENT_MATERIAL,
    ROW_BLOCKED_POSITION,
    ROW_ADJUDICATION,
    ROW_ILLEGAL_MOVE,
    ROW_INVALID_FEN,
    ROW_VARIANT,
    ROW_TOO_LONG,
    ROW_UNKNOWN_REASON,
    ROW_UNFINISHED,
    SUMMARY_ROW_COUNT
};

// The row names, as the summary and the page write them.
extern const char* const SUMMARY_ROW_NAMES[SUMMARY_ROW_COUNT];

// The row a settled game counts in. A game whose result is "*" counts as
// unfinished unless it was not replayed at all; a false mate claim counts
// where its verdict puts it (a draw for want of material, or else an
// unknown reason), and a false draw claim as unfinished.
SummaryRow RowOfGame(const Verdict& verdict);

struct PlayerTally {
    std::int64_t Games;
    std::int64_t TagHalfPoints;       // by the Result tags, in half points
    std::int64_t AnalysedHalfPoints;  // by the analysed results
    std::int64_t TimeWins, TimeLosses, IllegalMoves, FalseClaims, Adjudicated, Unfinished;
};

struct SummaryTally {
    std::map<std::string, PlayerTally, std::less<>> Players;
    std::int64_t RowCounts[SUMMARY_ROW_COUNT] = {};
    std::int64_t Games = 0;
};

void TallyGame(SummaryTally& tally, const CheckedGame& game);

// A player's row: the name as the input has it and the tally.
struct PlayerRow {
    std::string_view Name;
    const PlayerTally* Tally;
};

// The players, most points by the analysis first, then by name.
std::vector<PlayerRow> PlayersByStanding(const SummaryTally& tally);

// The columns after the name: their headers, and a player's cells.
inline constexpr int PLAYER_COLUMNS = 9;
extern const char* const PLAYER_HEADERS[PLAYER_COLUMNS];
std::vector<std::string> PlayerCells(const PlayerTally& tally);

// The two tables as aligned text, or as CSV; lines end with CR LF.
std::string SummaryTableText(const SummaryTally& tally);
std::string SummaryCsvText(const SummaryTally& tally);
