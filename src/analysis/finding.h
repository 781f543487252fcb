// What the analysis found a game to be, as a kind: set where the verdict
// is decided, so that whoever counts or filters games by kind never reads
// the analysis text back. Each kind is described once, in FINDINGS: the
// JSON record, the summary, the page and --fail-on read its row.
#pragma once

#include <cstdint>
#include <iterator>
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
    FINDING_ABANDONED,
    FINDING_ILLEGAL_MOVE,
    FINDING_INVALID_FEN,
    FINDING_VARIANT,
    FINDING_TOO_LONG,
    FINDING_UNKNOWN_REASON,
    FINDING_UNFINISHED,
    FINDING_FALSE_MATE_CLAIM,
    FINDING_FALSE_DRAW_CLAIM,
    FINDING_FALSE_FORFEIT,
    FINDING_KIND_COUNT
};

struct FindingRow {
    FindingKind Kind;
    std::string_view Identifier;  // the JSON record's name, in snake case: "illegal_move"
    std::string_view RowName;     // the summary's row: "illegal move"
    // The page's filter groups the false claims as one kind.
    std::string_view GroupIdentifier;  // "false_claim", or the identifier
    std::string_view GroupName;        // "false claim", or the row's name
    // Counted in its own row of the summary even when the game is left
    // unfinished: the game could not be judged, or its claim was false.
    bool KeepsRowWhenUnfinished;
    bool FalseClaim;  // one of the three false claims ("false_claim")
    // The board already says whether a mate stands (it is one, a
    // stalemate, or too little material): a mate the comment names is
    // not then tested.
    bool BoardAnswersMate;
    std::string_view Words;  // what the kind means
};

inline constexpr FindingRow FINDINGS[] = {
    {FINDING_MATE, "mate", "mates", "mate", "mates", false, false, true, "checkmate on the board"},
    {FINDING_STALEMATE, "stalemate", "stalemates", "stalemate", "stalemates", false, false, true,
     "stalemate on the board"},
    {FINDING_RESIGNATION, "resignation", "resignations", "resignation", "resignations", false, false, false,
     "a side resigned"},
    {FINDING_TIME, "time", "time", "time", "time", false, false, false, "a win or a draw on time"},
    {FINDING_AGREEMENT, "agreement", "agreement", "agreement", "agreement", false, false, false,
     "a draw agreed"},
    {FINDING_FIFTY_MOVES, "fifty_moves", "fifty moves", "fifty_moves", "fifty moves", false, false, false,
     "a draw by the fifty-move rule"},
    {FINDING_REPETITION, "repetition", "repetition", "repetition", "repetition", false, false, false,
     "a draw by threefold repetition"},
    {FINDING_INSUFFICIENT_MATERIAL, "insufficient_material", "insufficient material", "insufficient_material",
     "insufficient material", false, false, true, "a draw, or no win, for too little material to mate"},
    {FINDING_BLOCKED_POSITION, "blocked_position", "blocked position", "blocked_position", "blocked position",
     false, false, false, "a draw in a position no side can break open"},
    {FINDING_ADJUDICATION, "adjudication", "adjudication", "adjudication", "adjudication", false, false, false,
     "a result an arbiter or the runner gave"},
    {FINDING_ABANDONED, "abandoned", "abandoned", "abandoned", "abandoned", false, false, false,
     "a game abandoned, disconnected or stalled"},
    {FINDING_ILLEGAL_MOVE, "illegal_move", "illegal move", "illegal_move", "illegal move", true, false, false,
     "an illegal move in the game"},
    {FINDING_INVALID_FEN, "invalid_fen", "invalid FEN", "invalid_fen", "invalid FEN", true, false, false,
     "a FEN tag no game can start from"},
    {FINDING_VARIANT, "variant_not_checked", "variant not checked", "variant_not_checked", "variant not checked",
     true, false, false, "a variant the checker does not play"},
    {FINDING_TOO_LONG, "game_too_long", "game too long", "game_too_long", "game too long", true, false, false,
     "a game longer than the ply limit"},
    {FINDING_UNKNOWN_REASON, "unknown_reason", "unknown reason", "unknown_reason", "unknown reason", false, false,
     false, "a decisive result without a reason the checker knows"},
    {FINDING_UNFINISHED, "unfinished", "unfinished", "unfinished", "unfinished", false, false, false,
     "a game without a result"},
    {FINDING_FALSE_MATE_CLAIM, "false_mate_claim", "false mate claim", "false_claim", "false claim", true, true,
     false, "a mate named that is not on the board"},
    {FINDING_FALSE_DRAW_CLAIM, "false_draw_claim", "false draw claim", "false_claim", "false claim", true, true,
     false, "a draw claimed where none is found"},
    {FINDING_FALSE_FORFEIT, "false_forfeit", "false forfeit", "false_claim", "false claim", true, true, false,
     "a runner's forfeit for an illegal move that names a legal one"},
};

static_assert(std::size(FINDINGS) == FINDING_KIND_COUNT, "a row for every kind");
constexpr bool FindingRowsInKindOrder() {
    for (int k = 0; k < FINDING_KIND_COUNT; ++k)
        if (FINDINGS[k].Kind != k) return false;
    return true;
}
static_assert(FindingRowsInKindOrder(), "the rows in the kinds' order");

inline const FindingRow& FindingOf(FindingKind kind) { return FINDINGS[kind]; }

// The kind as its identifier ("mate", "illegal_move").
inline std::string_view FindingIdentifier(FindingKind kind) { return FINDINGS[kind].Identifier; }

// Games by their level or kind (--fail-on, --select): those at or above a
// level, or of one of the kinds.
struct GameCondition {
    std::int16_t FromLevel = INT16_MAX;  // INT16_MAX: no level
    std::uint32_t Kinds = 0;             // a bit (1 << kind) for each
    bool Matches(std::int16_t level, FindingKind kind) const {
        return level >= FromLevel || (Kinds >> kind & 1) != 0;
    }
};

// The kind an identifier names; false for none.
bool FindingOfIdentifier(std::string_view identifier, FindingKind& kind);
