/*
 * Picks a move by index from the freshly generated list and plays it on the shared position.
 */
#include "support/random_game.h"

#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "support/test_position.h"

bool PlayRandomMove(std::mt19937& random, int preferred) {
    GenerateMoves(Pos);
    if (Pos.MoveCount == 0) return false;
    int choice = static_cast<int>(random() % static_cast<unsigned>(Pos.MoveCount));
    // When no move carries a preferred flag, the first choice stands.
    if (random() % 3 == 0)
        for (int i = 0; i < Pos.MoveCount; ++i)
            if (Pos.MoveList[i].Flags & preferred) choice = i;
    return MakeMove(Pos, Pos.MoveList[choice]);
}
