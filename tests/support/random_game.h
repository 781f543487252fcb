// Random legal games for tests.
#pragma once

#include <random>

// Generates the legal moves of the live position and plays one at random;
// one time in three the last one with any of the `preferred` flags instead,
// so that games reach promotions, castling and captures. False, with
// nothing played, when there is no legal move.
bool PlayRandomMove(std::mt19937& random, int preferred);
