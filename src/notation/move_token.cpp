#include "notation/move_token.h"

#include "common/game_record.h"
#include "engine/history.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"

namespace {

void StorePlyText(std::int32_t ply, std::string_view token) {
    GameRecord& game = Game;
    const auto block = static_cast<std::size_t>(ply >> PLY_BLOCK_BITS);
    while (game.MoveText.size() <= block) game.MoveText.emplace_back(new PlyText[PLY_BLOCK]);
    PlyText& text = PlyTextSlot(ply);
    text.Length = static_cast<std::uint8_t>(token.size() < MOVE_TEXT_MAX ? token.size() : MOVE_TEXT_MAX);
    for (int i = 0; i < text.Length; ++i) text.Chars[i] = token[static_cast<std::size_t>(i)];
}

// Nothing but the kings, or a single knight or bishop besides them.
bool MaterialInsufficientToClaim() {
    int sum = 0;
    for (int index = 0; index < 32; ++index) {
        if (index == 0 || index == 16 || PieceSquare[index] == OFF_BOARD) continue;
        switch (KindOf(Pos.Board[PieceSquare[index]])) {
            case KNIGHT: sum += 2; break;
            case BISHOP: sum += 3; break;
            default: return false;
        }
        if (sum > 4) return false;
    }
    return sum < 4;
}

}  // namespace

bool PlayMoveText(std::string_view token) {
    GameRecord& game = Game;
    StorePlyText(game.PlyCount + 1, token);
    ++game.PlyCount;

    // The first legal move, in generation order, that the token names.
    if (!PlayTokenMove(token)) return false;
    // After the first ply only a capture or a promotion changes what
    // stands on the board, and with it the material answer.
    const bool materialChanged =
        game.PlyCount == 1 || (Pos.Undo.Played.Flags & (MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PROMOTION));
    ClockAfterPly(game.PlyCount) = Pos.HalfmoveClock;
    RecordPosition();

    // The replies matter only to the fifty-move claim: a ply that reaches
    // the hundredth quiet ply with mate or stalemate records nothing.
    if (game.FiftyClaimPly == 0 && Pos.HalfmoveClock >= 100) {
        GenerateMoves();
        if (Pos.MoveCount != 0) game.FiftyClaimPly = game.PlyCount;
    }
    if (ThreefoldAtLastRecord()) game.RepetitionClaimPly = game.PlyCount;
    if (game.MaterialClaimPly == 0 && materialChanged && MaterialInsufficientToClaim())
        game.MaterialClaimPly = game.PlyCount;
    return true;
}
