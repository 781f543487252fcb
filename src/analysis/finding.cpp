#include "analysis/finding.h"

namespace {

constexpr const char* IDENTIFIERS[FINDING_KIND_COUNT] = {
    "mate",           "stalemate",        "resignation",      "time",
    "agreement",      "fifty_moves",      "repetition",       "insufficient_material",
    "blocked_position", "adjudication",   "abandoned",        "illegal_move",     "invalid_fen",
    "variant_not_checked", "game_too_long", "unknown_reason", "unfinished",
    "false_mate_claim", "false_draw_claim", "false_forfeit",
};

}  // namespace

const char* FindingIdentifier(FindingKind kind) { return IDENTIFIERS[kind]; }

bool FindingOfIdentifier(std::string_view identifier, FindingKind& kind) {
    for (int k = 0; k < FINDING_KIND_COUNT; ++k) {
        if (identifier != IDENTIFIERS[k]) continue;
        kind = static_cast<FindingKind>(k);
        return true;
    }
    return false;
}
