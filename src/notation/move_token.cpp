#include "notation/move_token.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/short_copy.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"

namespace {

static_assert(PADDED_TOKEN_BYTES == sizeof(PlyText) && offsetof(PlyText, Chars) == 1);

// The ply's slot, the blocks up to it added first.
[[gnu::noinline]] PlyText& GrowPlyTexts(GameRecord& game, std::int32_t ply) {
    const auto block = static_cast<std::size_t>(ply >> PLY_BLOCK_BITS);
    while (game.MoveText.size() <= block) game.MoveText.emplace_back(new PlyText[PLY_BLOCK]);
    return PlyTextSlot(game, ply);
}

// The ply's text: its first MOVE_TEXT_MAX characters. From a padded token
// (readable for PADDED_TOKEN_BYTES from its first character) the length
// and the bytes after it are written whole, past the characters kept too:
// the move is written over them, and the spare byte is never read. A
// padded token comes from the reader, on a record it has reset: the first
// block is there.
template <bool padded>
PlyText& StorePlyText(GameRecord& game, std::int32_t ply, std::string_view token) {
    PlyText& text = padded && ply < PLY_BLOCK ? game.MoveText.front()[ply] : GrowPlyTexts(game, ply);
    const std::size_t length = token.size() < MOVE_TEXT_MAX ? token.size() : MOVE_TEXT_MAX;
#if defined(__SSE2__)
    if constexpr (padded) {
        // The length, then the token's first fifteen bytes, in one store.
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(token.data()));
        const __m128i whole = _mm_or_si128(_mm_slli_si128(chars, 1), _mm_cvtsi32_si128(static_cast<int>(length)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&text), whole);
        return text;
    }
#endif
    text.Length = static_cast<std::uint8_t>(length);
    CopyShort(text.Chars, token.data(), length);
    return text;
}

// Nothing but the kings, or a single knight or bishop besides them.
bool MaterialInsufficientToClaim(const Position& pos) {
    const std::uint64_t* pieces = pos.PieceBits + PIECE_BITS_ZERO;
    const std::uint64_t minors = pieces[KNIGHT] | pieces[-KNIGHT] | pieces[BISHOP] | pieces[-BISHOP];
    const std::uint64_t rest = pos.Occupied & ~(pieces[KING] | pieces[-KING]);
    return (rest & (rest - 1)) == 0 && (rest & ~minors) == 0;
}

template <bool padded>
bool PlayMoveTextStored(GameRecord& game, PositionHistory& history, Position& pos, std::string_view token) {
    PlyText& text = StorePlyText<padded>(game, game.PlyCount + 1, token);
    ++game.PlyCount;

    // The first legal move, in generation order, that the token names.
    if (!PlayTokenMove(pos, token)) {
        text.Played = Move{};
        return false;
    }
    const Move played = pos.Undo.Played;
    text.Played = played;
    // After the first ply only a capture or a promotion changes what
    // stands on the board, and with it the material answer.
    const bool materialChanged =
        (played.Flags & (MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PROMOTION)) || game.PlyCount == 1;
    ClockAfterPly(game, game.PlyCount) = pos.HalfmoveClock;
    RecordPosition(history, pos);

    // The replies matter only to the fifty-move claim: a ply that reaches
    // the hundredth quiet ply with mate or stalemate records nothing.
    if (pos.HalfmoveClock >= 100 && game.FiftyClaimPly == 0 && HasLegalMove(pos)) game.FiftyClaimPly = game.PlyCount;
    if (ThreefoldAtLastRecord(history)) game.RepetitionClaimPly = game.PlyCount;
    if (materialChanged && game.MaterialClaimPly == 0 && MaterialInsufficientToClaim(pos))
        game.MaterialClaimPly = game.PlyCount;
    return true;
}

}  // namespace

bool PlayMoveText(GameRecord& game, PositionHistory& history, Position& pos, std::string_view token) {
    return PlayMoveTextStored<false>(game, history, pos, token);
}

bool PlayPaddedMoveText(GameRecord& game, PositionHistory& history, Position& pos, std::string_view token) {
    return PlayMoveTextStored<true>(game, history, pos, token);
}
