// The position the engine, notation and analysis tests work on, as the
// reading state of a thread owns one in a run: one for the test program.
#pragma once

#include "engine/position.h"

Position& TestPosition();

inline Position& Pos = TestPosition();
