// Position and number texts for the report and the analysis.
#pragma once

#include <cstdint>
#include <string>

#include "engine/position.h"

// The first four FEN fields: placement, side, castling, en-passant square.
std::string FormatFen(const PositionSnapshot& snapshot);

// Decimal text, "-" for negatives, no blanks or leading zeros.
std::string NumberText(std::int64_t n);

// "12. " for an odd (White) ply, "12... " for an even one: the label of a
// ply as the report and the analysis texts write it.
std::string PlyLabel(std::int64_t ply);
