/*
 * Turns the stored Variant and FEN tags into the position and castling rules a game is replayed
 * from. The variant is settled first, because it chooses how the FEN's castling field is read. A
 * refusal leaves both a code and a text saying why.
 */
#include "pgn/set_up.h"

#include <initializer_list>
#include <string_view>

#include "engine/position.h"
#include "notation/fen.h"
#include "notation/fen_reader.h"
#include "notation/number_text.h"

namespace {

// Whether the name is, case ignored, one of the names.
bool NameIsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view known : names) {
        if (name.size() != known.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            const char c = name[i];
            // Only the tag's letters are lowered, so the listed names must be in lower case.
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == known[i];
        }
        if (same) return true;
    }
    return false;
}

}  // namespace

[[gnu::noinline]] bool SetUpFromTags(GameReading& r) {
    const std::string_view variant = TextView(r.Game.VariantTag);
    // The flag guards the text: ReadTagSection resets HasVariantTag for each game but leaves the
    // previous VariantTag in place.
    const bool chess960 = r.Game.HasVariantTag &&
                          NameIsOneOf(variant, {"fischerandom", "chess960", "chess 960", "fischerrandom", "fischer random"});
    if (r.Game.HasVariantTag && !chess960 && !NameIsOneOf(variant, {"normal", "standard", "chess"})) {
        StoreText(r.Game.NotReplayedReason, "variant not checked: ");
        r.Game.NotReplayedWhy = NOT_REPLAYED_VARIANT;
        AppendToText(r.Game.NotReplayedReason, variant);
        return false;
    }
    if (!r.Game.HasFenTag) {
        // With no FEN the pieces stay as r.Pos already has them; only the castling layout changes.
        if (chess960) {
            CastlingLayout layout = StandardCastling;
            layout.Chess960 = true;
            SetCastlingLayout(r.Pos, layout);
        }
        return true;
    }
    std::int32_t fullmove = 1;
    const std::string_view problem = SetUpFromFen(r.Pos, TextView(r.Game.FenTag), fullmove,
                                                  chess960 ? CASTLING_CHESS960 : CASTLING_STANDARD_UNLESS_LETTERS);
    if (!problem.empty()) {
        StoreText(r.Game.NotReplayedReason, "invalid FEN tag: ");
        r.Game.NotReplayedWhy = NOT_REPLAYED_INVALID_FEN;
        AppendToText(r.Game.NotReplayedReason, problem);
        return false;
    }
    const Position& pos = r.Pos;
    // Plies played before the start: fullmove 12 with Black to move gives 2 * 11 + 1 = 23.
    r.Game.PlyNumberOffset = 2 * (fullmove - 1) + (pos.Side == BLACK ? 1 : 0);
    StoreText(r.Game.StartFen,
              FormatFen(pos, pos.Castling) + " " + NumberText(pos.HalfmoveClock) + " " + NumberText(fullmove));
    return true;
}
