// Reading a position from the six FEN fields of a game's FEN tag.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/position.h"

// Sets `pos` to the position `fen` describes (placement, side to move,
// castling rights, en-passant square, halfmove clock, fullmove number)
// when it is a legal position, and returns an empty text with
// `fullmoveNumber` set. Otherwise the position is left as it was and the
// returned text says what is wrong ("two white kings").
//
// The en-passant square is kept, as everywhere in the engine, only when a
// pawn of the side to move stands beside the pawn that made the double
// step; the castling rights and the clock are taken as written.
//
// The castling field is read as the notation says: standard (KQkq, king
// and rooks on their start squares) unless it names rooks by file letter,
// or names rights that the standard squares cannot have while each such
// side's king stands between two of its rooks on its first rank (X-FEN of
// a Chess960 start), which make the position a Chess960 one; or as
// Chess960, in X-FEN (K and Q the outermost rook on that side of the king,
// a file letter for any other) or Shredder-FEN (file letters always). The
// position's castling layout is set accordingly.
enum CastlingNotation { CASTLING_STANDARD_UNLESS_LETTERS, CASTLING_CHESS960 };
std::string_view SetUpFromFen(Position& pos, std::string_view fen, std::int32_t& fullmoveNumber,
                              CastlingNotation notation = CASTLING_STANDARD_UNLESS_LETTERS);

// Fullmove numbers above this are refused, so that ply numbers stay small.
inline constexpr std::int32_t FEN_FULLMOVE_MAX = 1000000;
// Halfmove clocks above this are refused.
inline constexpr std::int32_t FEN_CLOCK_MAX = 1000000;
