// Counting the material of the live position and the system's own rules on
// what that material can still achieve. These are not the chess rules on
// dead positions: a lone bishop is judged unable to mate against a rook.
#pragma once

#include "engine/position.h"

#include <cstdint>
#include <string>

struct SideMaterial {
    std::int16_t Pieces;  // everything but the king
    std::int16_t Pawns;
    std::int16_t Knights;
    std::int16_t LightBishops;
    std::int16_t DarkBishops;
    std::int16_t Rooks;
    std::int16_t Queens;
};

struct MaterialCensus {
    SideMaterial White;
    SideMaterial Black;
};

MaterialCensus TakeMaterialCensus(const Position& pos);
bool BothSidesInsufficient(const MaterialCensus& census);
// `side` 1 asks for Black, any other value for White.
bool CannotMate(const MaterialCensus& census, int side);
bool PracticallyInsufficient(const MaterialCensus& census);
// "(QR2:rb3)": White's then Black's pieces and pawn counts.
std::string MaterialText(const MaterialCensus& census);
