/*
 * Tries each move of the list the caller has already generated and reports the first that leaves
 * the other side in check without a reply.
 */
#include "analysis/mate_in_one.h"

#include "engine/attacks.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/move_writers.h"

void FindMateInOne(Position& pos, Text& analysisText) {
    // A trial move and the generation of its replies change the position;
    // it is put back from a copy after each.
    const Position saved = pos;
    const int count = saved.MoveCount;
    for (int i = 0; i < count; ++i) {
        const Move move = saved.MoveList[i];
        MakeMove(pos, move);
        GenerateMoves(pos);
        if (pos.MoveCount == 0) {
            const char* note = nullptr;
            // No reply means mate or stalemate; an attack on the king, kept in slot 0 for White
            // and 16 for Black, tells them apart.
            if (pos.Side == WHITE && SquareAttacked(pos, BLACK, pos.PieceSquare[0]))
                note = ",but black could mate with ";
            else if (pos.Side == BLACK && SquareAttacked(pos, WHITE, pos.PieceSquare[16]))
                note = ",but white could mate with ";
            if (note != nullptr) {
                // The move is formatted against the position it starts from, so the board goes
                // back first.
                pos = saved;
                AppendToText(analysisText, note);
                AppendToText(analysisText, FormatCoordinates(pos, move));
                return;
            }
        }
        pos = saved;
    }
}
