// The overview of a run: a row per player and a row per kind of finding,
// tallied game by game in input order and printed after the run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

// How the analysis says a game ended, in the order of the summary's rows.
enum FindingKind {
    FINDING_MATE,
    FINDING_STALEMATE,
    FINDING_RESIGNATION,
    FINDING_TIME,
    FINDING_AGREEMENT,
    FINDING_FIFTY_MOVES,
    FINDING_REPETITION,
    FINDING_INSUFFICIENT_MATERIAL,
    FINDING_BLOCKED_POSITION,
    FINDING_ADJUDICATION,
    FINDING_ILLEGAL_MOVE,
    FINDING_INVALID_FEN,
    FINDING_VARIANT,
    FINDING_TOO_LONG,
    FINDING_UNKNOWN_REASON,
    FINDING_UNFINISHED,
    FINDING_KIND_COUNT
};

// The row names of the kinds, as the summary and the page write them.
extern const char* const FINDING_NAMES[FINDING_KIND_COUNT];

inline constexpr int NO_SIDE = -1;

// What one settled game adds to the summary, apart from its names and
// Result tag, which may be carried over from the game before.
struct GameFacts {
    std::int8_t Kind;          // FindingKind
    std::int8_t IllegalBy;     // WHITE, BLACK or NO_SIDE
    std::int8_t FalseClaimBy;  // WHITE, BLACK or NO_SIDE
    ResultCode Analysed;
};

// The facts of the current game, once its verdict is settled.
GameFacts TakeGameFacts();

struct PlayerTally {
    std::int64_t Games;
    std::int64_t TagHalfPoints;       // by the Result tags, in half points
    std::int64_t AnalysedHalfPoints;  // by the analysed results
    std::int64_t TimeWins, TimeLosses, IllegalMoves, FalseClaims, Adjudicated, Unfinished;
};

struct RunSummary {
    std::map<std::string, PlayerTally, std::less<>> Players;
    std::int64_t KindCounts[FINDING_KIND_COUNT];
    std::int64_t Games;
};

// Kept by the run driver when the summary or the page is asked for.
extern thread_local RunSummary Summary;

void ResetSummary();
void TallyGame(std::string_view white, std::string_view black, ResultCode header, const GameFacts& facts);

// A player's row: the name as the input has it and the tally.
struct PlayerRow {
    std::string_view Name;
    const PlayerTally* Tally;
};

// The players, most points by the analysis first, then by name.
std::vector<PlayerRow> PlayersByStanding();

// The columns after the name: their headers, and a player's cells.
inline constexpr int PLAYER_COLUMNS = 9;
extern const char* const PLAYER_HEADERS[PLAYER_COLUMNS];
std::vector<std::string> PlayerCells(const PlayerTally& tally);

// The two tables as aligned text, or as CSV; lines end with CR LF.
std::string SummaryTableText();
std::string SummaryCsvText();
