// A position as the first four FEN fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/position.h"

// The first four FEN fields: placement, side, castling, en-passant square.
// The castling rights are written in X-FEN for a Chess960 layout: K or Q
// for a right whose rook is the outermost on that side of the king, its
// file letter otherwise; KQkq for the standard one.
std::string FormatFen(const PositionSnapshot& snapshot, const CastlingLayout& castling = StandardCastling);

// Room enough for the four fields of any position.
inline constexpr std::size_t FEN_TEXT_MAX = 96;

// The same written at `out`, which has room for FEN_TEXT_MAX characters;
// returns the end of what was written.
char* WriteFen(char* out, const PositionSnapshot& snapshot, const CastlingLayout& castling = StandardCastling);
