// Legal move generation into Pos.MoveList.
#pragma once

// Lists the legal moves of the side to move. The order is behaviour: the
// move readers and the analysis take the first entry that matches. Leaves
// the position as it was, but Pos.Undo holds one of the tried candidates.
void GenerateMoves();
