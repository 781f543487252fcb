// Attack and check tests on the live position.
#pragma once

// True when a piece of `side` (1 Black, any other value White) attacks
// `square`. Purely geometric: pins and the piece on the square itself do
// not matter.
bool SquareAttacked(int side, int square);

// True when the king of `side` is attacked by the other side.
bool InCheck(int side);
