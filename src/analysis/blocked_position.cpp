#include "analysis/blocked_position.h"

#include <cstdint>

#include "engine/position.h"

namespace {

constexpr std::uint8_t FREE = 0;
constexpr std::uint8_t WALL = 1;
constexpr std::uint8_t TARGET = 2;

// 10 by 10 cells: the board with a one-cell border. Rebuilt for every
// piece whose reach is tested.
using ReachGrid = std::uint8_t[100];

inline int CellOf(int square) { return (RowOf(square) + 1) * 10 + FileOf(square) + 1; }

inline bool IsWhitePawnSlot(int slot) { return PieceSquare[slot] != OFF_BOARD && Pos.Board[PieceSquare[slot]] == PAWN; }
inline bool IsBlackPawnSlot(int slot) { return PieceSquare[slot] != OFF_BOARD && Pos.Board[PieceSquare[slot]] == -PAWN; }

void ClearReachGrid(ReachGrid& grid) {
    for (int cell = 0; cell < 100; ++cell) {
        const int row = cell / 10, column = cell % 10;
        grid[cell] = (row == 0 || row == 9 || column == 0 || column == 9) ? WALL : FREE;
    }
}

void WallOwnPawns(ReachGrid& grid, bool white) {
    for (int slot = white ? 8 : 24; slot < (white ? 16 : 32); ++slot)
        if (white ? IsWhitePawnSlot(slot) : IsBlackPawnSlot(slot)) grid[CellOf(PieceSquare[slot])] = WALL;
}

void PrepareWhiteKingGrid(ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(grid, true);
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(slot)) continue;
        const int cell = CellOf(PieceSquare[slot]);
        if (grid[cell] != WALL) grid[cell] = TARGET;
        grid[cell + 9] = WALL;
        grid[cell + 11] = WALL;
    }
}

void PrepareBlackKingGrid(ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(grid, false);
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(slot)) continue;
        const int cell = CellOf(PieceSquare[slot]);
        if (grid[cell] != WALL) grid[cell] = TARGET;
        grid[cell - 9] = WALL;
        grid[cell - 11] = WALL;
    }
}

void PrepareWhiteBishopGrid(ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(grid, true);
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(slot)) continue;
        const int square = PieceSquare[slot];
        const int cell = CellOf(square);
        grid[cell] = TARGET;
        if (FileOf(square) != 0) grid[cell + 9] = TARGET;
        if (FileOf(square) != 7) grid[cell + 11] = TARGET;
    }
}

void PrepareBlackBishopGrid(ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(grid, false);
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(slot)) continue;
        const int square = PieceSquare[slot];
        const int cell = CellOf(square);
        grid[cell] = TARGET;
        if (FileOf(square) != 7) grid[cell - 9] = TARGET;
        if (FileOf(square) != 0) grid[cell - 11] = TARGET;
    }
}

bool FloodReach(ReachGrid& grid, int cell, bool kingMoves) {
    if (grid[cell] == TARGET) return true;
    if (grid[cell] == WALL) return false;
    grid[cell] = WALL;
    const int directions = kingMoves ? 8 : 4;
    for (int d = 0; d < directions; ++d)
        if (FloodReach(grid, cell + RayDirection[d], kingMoves)) return true;
    return false;
}

bool PieceReachesTarget(ReachGrid& grid, int square, bool kingMoves) {
    const int cell = CellOf(square);
    const int directions = kingMoves ? 8 : 4;
    for (int d = 0; d < directions; ++d)
        if (FloodReach(grid, cell + RayDirection[d], kingMoves)) return true;
    return false;
}

}  // namespace

bool BlockedPosition(bool noBishops) {
    ReachGrid grid;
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
            PrepareWhiteBishopGrid(grid);
            if (PieceReachesTarget(grid, PieceSquare[slot], false)) return false;
        }
        for (int slot = 17; slot < 32; ++slot) {
            if (PieceSquare[slot] == OFF_BOARD || Pos.Board[PieceSquare[slot]] != -BISHOP) continue;
            PrepareBlackBishopGrid(grid);
            if (PieceReachesTarget(grid, PieceSquare[slot], false)) return false;
        }
    }
    PrepareWhiteKingGrid(grid);
    if (PieceReachesTarget(grid, PieceSquare[0], true)) return false;
    PrepareBlackKingGrid(grid);
    if (PieceReachesTarget(grid, PieceSquare[16], true)) return false;
    return true;
}
