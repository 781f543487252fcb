/*
 * Decides whether the pawns are locked and neither king, nor a bishop if asked, can walk to a
 * square that would open the position. The pawns are tested first, without a grid. Then each piece
 * gets a grid of walls and targets built from the pawns alone, and a flood fill from its square
 * looks for a target. The fill overwrites the grid, so a grid serves one piece only. Knights,
 * rooks and queens are not examined here.
 */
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

// Square 0 gives cell 11 and square 63 gives cell 88, so a single step from the board lands at
// worst on the border.
inline int CellOf(int square) { return (RowOf(square) + 1) * 10 + FileOf(square) + 1; }

// The board is checked as well as the slot, because a pawn slot can hold another kind of piece.
inline bool IsWhitePawnSlot(const Position& pos, int slot) {
    return pos.PieceSquare[slot] != OFF_BOARD && pos.Board[pos.PieceSquare[slot]] == PAWN;
}
inline bool IsBlackPawnSlot(const Position& pos, int slot) {
    return pos.PieceSquare[slot] != OFF_BOARD && pos.Board[pos.PieceSquare[slot]] == -PAWN;
}

void ClearReachGrid(ReachGrid& grid) {
    for (int cell = 0; cell < 100; ++cell) {
        const int row = cell / 10, column = cell % 10;
        grid[cell] = (row == 0 || row == 9 || column == 0 || column == 9) ? WALL : FREE;
    }
}

void WallOwnPawns(const Position& pos, ReachGrid& grid, bool white) {
    for (int slot = white ? 8 : 24; slot < (white ? 16 : 32); ++slot)
        if (white ? IsWhitePawnSlot(pos, slot) : IsBlackPawnSlot(pos, slot)) grid[CellOf(pos.PieceSquare[slot])] = WALL;
}

void PrepareWhiteKingGrid(const Position& pos, ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(pos, grid, true);
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(pos, slot)) continue;
        const int cell = CellOf(pos.PieceSquare[slot]);
        // A pawn guarded by another pawn ends as WALL in whatever order the slots come: this test
        // keeps an earlier wall, and the writes below replace an earlier TARGET. A black pawn on
        // square 28 (cell 45) walls cells 54 and 56.
        if (grid[cell] != WALL) grid[cell] = TARGET;
        grid[cell + 9] = WALL;
        grid[cell + 11] = WALL;
    }
}

void PrepareBlackKingGrid(const Position& pos, ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(pos, grid, false);
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(pos, slot)) continue;
        const int cell = CellOf(pos.PieceSquare[slot]);
        if (grid[cell] != WALL) grid[cell] = TARGET;
        grid[cell - 9] = WALL;
        grid[cell - 11] = WALL;
    }
}

void PrepareWhiteBishopGrid(const Position& pos, ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(pos, grid, true);
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(pos, slot)) continue;
        const int square = pos.PieceSquare[slot];
        const int cell = CellOf(square);
        grid[cell] = TARGET;
        // Here a square the pawn attacks is a target, not a wall, even over an own pawn. The file
        // test keeps the border intact: from square 24 (cell 41), cell 50 is border.
        if (FileOf(square) != 0) grid[cell + 9] = TARGET;
        if (FileOf(square) != 7) grid[cell + 11] = TARGET;
    }
}

void PrepareBlackBishopGrid(const Position& pos, ReachGrid& grid) {
    ClearReachGrid(grid);
    WallOwnPawns(pos, grid, false);
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(pos, slot)) continue;
        const int square = pos.PieceSquare[slot];
        const int cell = CellOf(square);
        grid[cell] = TARGET;
        if (FileOf(square) != 7) grid[cell - 9] = TARGET;
        if (FileOf(square) != 0) grid[cell - 11] = TARGET;
    }
}

bool FloodReach(ReachGrid& grid, int cell, bool kingMoves) {
    if (grid[cell] == TARGET) return true;
    if (grid[cell] == WALL) return false;
    // Marking the cell before going on keeps the recursion from revisiting it.
    grid[cell] = WALL;
    const int directions = kingMoves ? 8 : 4;
    for (int d = 0; d < directions; ++d)
        if (FloodReach(grid, cell + RayDirection[d], kingMoves)) return true;
    return false;
}

// Starts from the neighbours because the piece's own cell may be a wall, as when a pawn checks the
// king, and would end the search at once.
bool PieceReachesTarget(ReachGrid& grid, int square, bool kingMoves) {
    const int cell = CellOf(square);
    const int directions = kingMoves ? 8 : 4;
    for (int d = 0; d < directions; ++d)
        if (FloodReach(grid, cell + RayDirection[d], kingMoves)) return true;
    return false;
}

}  // namespace

bool BlockedPosition(const Position& pos, bool noBishops) {
    ReachGrid grid;
    for (int slot = 8; slot < 16; ++slot) {
        if (!IsWhitePawnSlot(pos, slot)) continue;
        // The pawn ahead may be of either colour; an own one must itself pass this test, so each
        // file's chain ends at an enemy pawn.
        if (KindOf(pos.Board[pos.PieceSquare[slot] - 8]) != PAWN) return false;
    }
    for (int slot = 24; slot < 32; ++slot) {
        if (!IsBlackPawnSlot(pos, slot)) continue;
        if (KindOf(pos.Board[pos.PieceSquare[slot] + 8]) != PAWN) return false;
    }
    if (!noBishops) {
        // Starts at slot 1, past the king, and runs through the pawn slots too, so a bishop held
        // there is also tested.
        for (int slot = 1; slot < 16; ++slot) {
            if (pos.PieceSquare[slot] == OFF_BOARD || pos.Board[pos.PieceSquare[slot]] != BISHOP) continue;
            PrepareWhiteBishopGrid(pos, grid);
            if (PieceReachesTarget(grid, pos.PieceSquare[slot], false)) return false;
        }
        for (int slot = 17; slot < 32; ++slot) {
            if (pos.PieceSquare[slot] == OFF_BOARD || pos.Board[pos.PieceSquare[slot]] != -BISHOP) continue;
            PrepareBlackBishopGrid(pos, grid);
            if (PieceReachesTarget(grid, pos.PieceSquare[slot], false)) return false;
        }
    }
    PrepareWhiteKingGrid(pos, grid);
    if (PieceReachesTarget(grid, pos.PieceSquare[0], true)) return false;
    PrepareBlackKingGrid(pos, grid);
    if (PieceReachesTarget(grid, pos.PieceSquare[16], true)) return false;
    return true;
}
