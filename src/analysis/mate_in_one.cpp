#include "analysis/mate_in_one.h"

#include <cstring>

#include "common/game_record.h"
#include "engine/attacks.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/move_writers.h"

namespace {

// Everything a trial move and the generation of its replies may change.
struct EngineState {
    Position SavedPosition;
    std::uint8_t SavedPieceSquare[32];
};

constinit thread_local EngineState Saved{};

void SaveEngineState() {
    Saved.SavedPosition = Pos;
    std::memcpy(Saved.SavedPieceSquare, PieceSquare, sizeof PieceSquare);
}

void RestoreEngineState() {
    Pos = Saved.SavedPosition;
    std::memcpy(PieceSquare, Saved.SavedPieceSquare, sizeof PieceSquare);
}

}  // namespace

void FindMateInOne() {
    SaveEngineState();
    const int count = Saved.SavedPosition.MoveCount;
    for (int i = 0; i < count; ++i) {
        const Move move = Saved.SavedPosition.MoveList[i];
        MakeMove(move);
        GenerateMoves();
        if (Pos.MoveCount == 0) {
            const char* note = nullptr;
            if (Pos.Side == WHITE && SquareAttacked(BLACK, PieceSquare[0]))
                note = ",but black could mate with ";
            else if (Pos.Side == BLACK && SquareAttacked(WHITE, PieceSquare[16]))
                note = ",but white could mate with ";
            if (note != nullptr) {
                AppendToText(Game.AnalysisText, note);
                AppendToText(Game.AnalysisText, FormatCoordinates(move));
                RestoreEngineState();
                return;
            }
        }
        RestoreEngineState();
    }
}
