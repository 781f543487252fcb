// A position as the first four FEN fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/position.h"

// The first four FEN fields: placement, side, castling, en-passant square.
std::string FormatFen(const PositionSnapshot& snapshot);

// Room enough for the four fields of any position.
inline constexpr std::size_t FEN_TEXT_MAX = 96;

// The same written at `out`, which has room for FEN_TEXT_MAX characters;
// returns the end of what was written.
char* WriteFen(char* out, const PositionSnapshot& snapshot);
