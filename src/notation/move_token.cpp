#include "notation/move_token.h"

#include "common/game_record.h"
#include "engine/history.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/san_reader.h"

namespace {

void StorePlyText(std::int32_t ply, std::string_view token) {
    const auto index = static_cast<std::size_t>(ply);
    if (Game.MoveText.size() <= index) {
        std::size_t size = Game.MoveText.size() < 1024 ? 1024 : Game.MoveText.size() * 2;
        while (size <= index) size *= 2;
        Game.MoveText.resize(size);
        Game.PlyHalfmoveClock.resize(size);
    }
    PlyText& text = Game.MoveText[index];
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
    StorePlyText(Game.PlyCount + 1, token);
    ++Game.PlyCount;

    // The first legal move, in generation order, that the token names.
    if (!PlayTokenMove(token)) return false;
    Game.PlyHalfmoveClock[static_cast<std::size_t>(Game.PlyCount)] = Pos.HalfmoveClock;
    RecordPosition();

    // The replies matter only to the fifty-move claim: a ply that reaches
    // the hundredth quiet ply with mate or stalemate records nothing.
    if (Game.FiftyClaimPly == 0 && Pos.HalfmoveClock >= 100) {
        GenerateMoves();
        if (Pos.MoveCount != 0) Game.FiftyClaimPly = Game.PlyCount;
    }
    if (ThreefoldAtLastRecord()) Game.RepetitionClaimPly = Game.PlyCount;
    if (Game.MaterialClaimPly == 0 && MaterialInsufficientToClaim()) Game.MaterialClaimPly = Game.PlyCount;
    return true;
}
