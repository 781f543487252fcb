#include "analysis/blocked_position.h"

#include <cstdint>

#include "engine/position.h"

namespace {

constexpr std::uint8_t FREE = 0;
constexpr std::uint8_t WALL = 1;
constexpr std::uint8_t TARGET = 2;

// 10 by 10 cells: the board with a one-cell border. Rebuilt for every
// piece whose reach is tested.
constinit thread_local std::uint8_t ReachGrid[100]{};

inline int CellOf(int square) { return (RowOf(square) + 1) * 10 + FileOf(square) + 1; }

inline bool IsWhitePawnSlot(int slot) { return PieceSquare[slot] != OFF_BOARD && Pos.Board[PieceSquare[slot]] == PAWN; }
inline bool IsBlackPawnSlot(int slot) { return PieceSquare[slot] != OFF_BOARD && Pos.Board[PieceSquare[slot]] == -PAWN; }

void ClearReachGrid() {
    for (int cell = 0; cell < 100; ++cell) {
        const int row = cell / 10, column = cell % 10;
        ReachGrid[cell] = (row == 0 || row == 9 || column == 0 || column == 9) ? WALL : FREE;
    }
}

void WallOwnPawns(bool white) {
    for (int slot = white ? 8 : 24; slot < (white ? 16 : 32); ++slot)
        if (white ? IsWhitePawnSlot(slot) : IsBlackPawnSlot(slot)) ReachGrid[CellOf(PieceSquare[slot])] = WALL;
}

void PrepareWhiteKingGrid() {
    ClearReachGrid();
    WallOwnPawns(true);
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(slot)) continue;
        const int cell = CellOf(PieceSquare[slot]);
        if (ReachGrid[cell] != WALL) ReachGrid[cell] = TARGET;
        ReachGrid[cell + 9] = WALL;
        ReachGrid[cell + 11] = WALL;
    }
}

void PrepareBlackKingGrid() {
    ClearReachGrid();
    WallOwnPawns(false);
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(slot)) continue;
        const int cell = CellOf(PieceSquare[slot]);
        if (ReachGrid[cell] != WALL) ReachGrid[cell] = TARGET;
        ReachGrid[cell - 9] = WALL;
        ReachGrid[cell - 11] = WALL;
    }
}

void PrepareWhiteBishopGrid() {
    ClearReachGrid();
    WallOwnPawns(true);
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(slot)) continue;
        const int square = PieceSquare[slot];
        const int cell = CellOf(square);
        ReachGrid[cell] = TARGET;
        if (FileOf(square) != 0) ReachGrid[cell + 9] = TARGET;
        if (FileOf(square) != 7) ReachGrid[cell + 11] = TARGET;
    }
}

void PrepareBlackBishopGrid() {
    ClearReachGrid();
    WallOwnPawns(false);
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(slot)) continue;
        const int square = PieceSquare[slot];
        const int cell = CellOf(square);
        ReachGrid[cell] = TARGET;
        if (FileOf(square) != 7) ReachGrid[cell - 9] = TARGET;
        if (FileOf(square) != 0) ReachGrid[cell - 11] = TARGET;
    }
}

bool FloodReach(int cell, bool kingMoves) {
    if (ReachGrid[cell] == TARGET) return true;
    if (ReachGrid[cell] == WALL) return false;
    ReachGrid[cell] = WALL;
    const int directions = kingMoves ? 8 : 4;
    for (int d = 0; d < directions; ++d)
        if (FloodReach(cell + RayDirection[d], kingMoves)) return true;
    return false;
}

bool PieceReachesTarget(int square, bool kingMoves) {
    const int cell = CellOf(square);
    const int directions = kingMoves ? 8 : 4;
    for (int d = 0; d < directions; ++d)
        if (FloodReach(cell + RayDirection[d], kingMoves)) return true;
    return false;
}

}  // namespace

bool BlockedPosition(bool noBishops) {
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(slot)) continue;
        if (KindOf(Pos.Board[PieceSquare[slot] - 8]) != PAWN) return false;
    }
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(slot)) continue;
        if (KindOf(Pos.Board[PieceSquare[slot] + 8]) != PAWN) return false;
    }
    if (!noBishops) {
        for (int slot = 1; slot < 16; ++slot) {
            if (PieceSquare[slot] == OFF_BOARD || Pos.Board[PieceSquare[slot]] != BISHOP) continue;
            PrepareWhiteBishopGrid();
            if (PieceReachesTarget(PieceSquare[slot], false)) return false;
        }
        for (int slot = 17; slot < 32; ++slot) {
            if (PieceSquare[slot] == OFF_BOARD || Pos.Board[PieceSquare[slot]] != -BISHOP) continue;
            PrepareBlackBishopGrid();
            if (PieceReachesTarget(PieceSquare[slot], false)) return false;
        }
    }
    PrepareWhiteKingGrid();
    if (PieceReachesTarget(PieceSquare[0], true)) return false;
    PrepareBlackKingGrid();
    if (PieceReachesTarget(PieceSquare[16], true)) return false;
    return true;
}
