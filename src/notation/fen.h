// A position as the first four FEN fields.
#pragma once

#include <cstdint>
#include <string>

#include "engine/position.h"

// The first four FEN fields: placement, side, castling, en-passant square.
std::string FormatFen(const PositionSnapshot& snapshot);
