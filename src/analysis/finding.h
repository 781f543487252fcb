// What the analysis found a game to be, as a kind: set where the verdict
// is decided, so that whoever counts or filters games by kind never reads
// the analysis text back.
#pragma once

#include <cstdint>
#include <string_view>

enum FindingKind : std::int8_t {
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
    FINDING_ABANDONED,  // a game abandoned, disconnected or stalled
    FINDING_ILLEGAL_MOVE,
    FINDING_INVALID_FEN,
    FINDING_VARIANT,
    FINDING_TOO_LONG,
    FINDING_UNKNOWN_REASON,
    FINDING_UNFINISHED,
    FINDING_FALSE_MATE_CLAIM,  // the comment names a mate that is not on the board
    FINDING_FALSE_DRAW_CLAIM,  // a draw is claimed and none is found
    FINDING_FALSE_FORFEIT,     // a runner's forfeit for an illegal move names a legal one
    FINDING_KIND_COUNT
};

// The kind as an identifier in snake case ("mate", "illegal_move"), as
// the JSON record names it.
const char* FindingIdentifier(FindingKind kind);

// The kind an identifier names; false for none.
bool FindingOfIdentifier(std::string_view identifier, FindingKind& kind);
