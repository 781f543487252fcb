/*
 * Counts each side's pieces into a census, then answers from those counts alone whether one side
 * or both can still mate. The tests never look at the board, so a census must be taken again once
 * the position changes. All that is kept of where a piece stands is the colour of a bishop's
 * square, which the bishop rules depend on.
 */
#include "analysis/material.h"

#include "engine/position.h"
#include "notation/number_text.h"

namespace {

bool IsLightSquare(int square) { return (RowOf(square) + FileOf(square)) % 2 == 0; }

// The walk covers the fifteen slots after the king's, so the king is not counted. A piece's kind
// is read from the board, not from its slot; a `sign` of -1 turns Black's negative pieces into the
// positive codes compared here.
void CountSide(const Position& pos, SideMaterial& side, int firstSlot, int sign) {
    side = SideMaterial{};
    for (int slot = firstSlot; slot < firstSlot + 15; ++slot) {
        const int square = pos.PieceSquare[slot];
        if (square == OFF_BOARD) continue;
        ++side.Pieces;
        const int piece = pos.Board[square] * sign;
        if (piece == KNIGHT)
            ++side.Knights;
        else if (piece == BISHOP)
            ++(IsLightSquare(square) ? side.LightBishops : side.DarkBishops);
        else if (piece == ROOK)
            ++side.Rooks;
        else if (piece == QUEEN)
            ++side.Queens;
        else
            ++side.Pawns;
    }
}

int MinorPieces(const SideMaterial& side) { return side.Knights + side.LightBishops + side.DarkBishops; }

// A bare king facing `lone`: can the two not mate each other at all?
bool LoneMaterialHarmless(const SideMaterial& bare, const SideMaterial& lone) {
    if (bare.Pieces != 0) return false;
    if (lone.Pieces == 1 && MinorPieces(lone) == 1) return true;
    // Bishops all on one square colour pass in any number, as they can never attack a square of
    // the other colour.
    return lone.Pieces == lone.DarkBishops || lone.Pieces == lone.LightBishops;
}

bool SideCannotMate(const SideMaterial& own, const SideMaterial& other) {
    if (own.Pieces == 0) return true;
    // Knights alone fail only when the other side has a queen; against a rook they still count as
    // able to mate.
    if (own.Pieces == own.Knights && other.Queens > 0) return true;
    // Rooks and queens of the other side do not help: a lone dark bishop against a rook gives 0 +
    // 0 + 0 here, so it cannot mate.
    if (own.Pieces == own.DarkBishops && other.LightBishops + other.Knights + other.Pawns == 0) return true;
    if (own.Pieces == own.LightBishops && other.DarkBishops + other.Knights + other.Pawns == 0) return true;
    return false;
}

void AppendSide(std::string& text, const SideMaterial& side, bool white) {
    text.append(static_cast<std::size_t>(side.Queens), white ? 'Q' : 'q');
    text.append(static_cast<std::size_t>(side.Rooks), white ? 'R' : 'r');
    text.append(static_cast<std::size_t>(side.DarkBishops + side.LightBishops), white ? 'B' : 'b');
    text.append(static_cast<std::size_t>(side.Knights), white ? 'N' : 'n');
    // Pawns are a number, not letters, and none leaves no "0": two bare kings give "(:)".
    if (side.Pawns != 0) text += NumberText(side.Pawns);
}

}  // namespace

MaterialCensus TakeMaterialCensus(const Position& pos) {
    MaterialCensus census;
    CountSide(pos, census.White, 1, 1);
    CountSide(pos, census.Black, 17, -1);
    return census;
}

bool BothSidesInsufficient(const MaterialCensus& census) {
    const SideMaterial& w = census.White;
    const SideMaterial& b = census.Black;
    if (w.Pieces == 0 && b.Pieces == 0) return true;
    if (LoneMaterialHarmless(w, b) || LoneMaterialHarmless(b, w)) return true;
    // One light bishop against one dark bishop passes neither this test nor the next, so it is not
    // a draw here.
    if (w.Pieces == w.DarkBishops && b.Pieces == b.DarkBishops) return true;
    if (w.Pieces == w.LightBishops && b.Pieces == b.LightBishops) return true;
    return false;
}

bool CannotMate(const MaterialCensus& census, int side) {
    return side == BLACK ? SideCannotMate(census.Black, census.White) : SideCannotMate(census.White, census.Black);
}

// Adds endings that BothSidesInsufficient lets through: one minor piece each, or two knights
// against a bare king.
bool PracticallyInsufficient(const MaterialCensus& census) {
    const SideMaterial& w = census.White;
    const SideMaterial& b = census.Black;
    if (w.Pieces == 1 && w.Pawns + w.Queens + w.Rooks == 0 && b.Pieces == 1 && b.Queens + b.Rooks + b.Pawns == 0)
        return true;
    if (w.Pieces == 0 && b.Pieces == 2 && b.Knights == 2) return true;
    if (b.Pieces == 0 && w.Pieces == 2 && w.Knights == 2) return true;
    return false;
}

std::string MaterialText(const MaterialCensus& census) {
    std::string text = "(";
    AppendSide(text, census.White, true);
    text += ':';
    AppendSide(text, census.Black, false);
    text += ')';
    return text;
}
