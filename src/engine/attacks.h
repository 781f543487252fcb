// Attack and check tests on the live position.
#pragma once

#include <cstdint>

// True when a piece of `side` (1 Black, any other value White) attacks
// `square`. Purely geometric: pins and the piece on the square itself do
// not matter.
bool SquareAttacked(int side, int square);

// True when the king of `side` is attacked by the other side.
bool InCheck(int side);

// True when a slider of `side` attacks `square` along the line from it
// through `through` (a rank, file or diagonal; false when they share
// none): the only attack that emptying `through` can open.
bool LineThroughAttacked(int side, int square, int through);

// True when the piece on `from` attacks `target` by its own move pattern
// (a pawn by its captures), with the squares between empty for a slider.
bool PieceAttacksSquare(int from, int target);

// The first square from `square` (not included) by `step` whose bit is set
// in `occupied`, NO_SQUARE when there is none before the edge.
int FirstPieceOnLine(int square, int step, std::uint64_t occupied);

// Whether `piece` is a slider of `side` that moves along lines of `step`.
bool SliderAlong(int side, int step, int piece);
