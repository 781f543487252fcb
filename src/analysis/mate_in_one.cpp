#include "analysis/mate_in_one.h"

#include <cstring>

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

void SaveEngineState(EngineState& saved) {
    saved.SavedPosition = Pos;
    std::memcpy(saved.SavedPieceSquare, PieceSquare, sizeof PieceSquare);
}

void RestoreEngineState(const EngineState& saved) {
    Pos = saved.SavedPosition;
    std::memcpy(PieceSquare, saved.SavedPieceSquare, sizeof PieceSquare);
}

}  // namespace

void FindMateInOne(Text& analysisText) {
    EngineState saved;
    SaveEngineState(saved);
    const int count = saved.SavedPosition.MoveCount;
    for (int i = 0; i < count; ++i) {
        const Move move = saved.SavedPosition.MoveList[i];
        MakeMove(move);
        GenerateMoves();
        if (Pos.MoveCount == 0) {
            const char* note = nullptr;
            if (Pos.Side == WHITE && SquareAttacked(BLACK, PieceSquare[0]))
                note = ",but black could mate with ";
            else if (Pos.Side == BLACK && SquareAttacked(WHITE, PieceSquare[16]))
                note = ",but white could mate with ";
            if (note != nullptr) {
                AppendToText(analysisText, note);
                AppendToText(analysisText, FormatCoordinates(move));
                RestoreEngineState(saved);
                return;
            }
        }
        RestoreEngineState(saved);
    }
}
