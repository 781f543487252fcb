#include "engine/attacks.h"

#include <cstdint>

#include "engine/geometry.h"
#include "engine/position.h"

namespace {

// Walks from `square` by `step` while `steps` squares remain before the
// edge; true when the first piece met is one of the two attacking codes.
inline bool LineAttacked(int square, int step, int steps, int piece1, int piece2) {
    for (int i = 0; i < steps; ++i) {
        square += step;
        int piece = Pos.Board[square];
        if (piece != EMPTY) return piece == piece1 || piece == piece2;
    }
    return false;
}

inline int Min(int a, int b) { return a < b ? a : b; }

}  // namespace

bool SquareAttacked(int side, int square) {
    const bool black = side == BLACK;
    const int sign = black ? -1 : 1;
    const int row = RowOf(square);
    const int file = FileOf(square);
    const int up = row, down = 7 - row, left = file, right = 7 - file;
    const int pawn = sign * PAWN, knight = sign * KNIGHT, bishop = sign * BISHOP;
    const int rook = sign * ROOK, queen = sign * QUEEN;
    const auto& board = Pos.Board;

    if (black) {
        if (row > 0) {
            if (file < 7 && board[square - 7] == pawn) return true;
            if (file > 0 && board[square - 9] == pawn) return true;
        }
        // Towards Black's home rank first: up-left, up, up-right.
        if (LineAttacked(square, -9, Min(up, left), bishop, queen)) return true;
        if (LineAttacked(square, -8, up, rook, queen)) return true;
        if (LineAttacked(square, -7, Min(up, right), bishop, queen)) return true;
        if (LineAttacked(square, -1, left, rook, queen)) return true;
        if (LineAttacked(square, 1, right, rook, queen)) return true;
        if (LineAttacked(square, 9, Min(down, right), bishop, queen)) return true;
        if (LineAttacked(square, 8, down, rook, queen)) return true;
        if (LineAttacked(square, 7, Min(down, left), bishop, queen)) return true;
    } else {
        if (row < 7) {
            if (file > 0 && board[square + 7] == pawn) return true;
            if (file < 7 && board[square + 9] == pawn) return true;
        }
        if (LineAttacked(square, 9, Min(down, right), bishop, queen)) return true;
        if (LineAttacked(square, 8, down, rook, queen)) return true;
        if (LineAttacked(square, 7, Min(down, left), bishop, queen)) return true;
        if (LineAttacked(square, -1, left, rook, queen)) return true;
        if (LineAttacked(square, 1, right, rook, queen)) return true;
        if (LineAttacked(square, -9, Min(up, left), bishop, queen)) return true;
        if (LineAttacked(square, -8, up, rook, queen)) return true;
        if (LineAttacked(square, -7, Min(up, right), bishop, queen)) return true;
    }

    if (row >= 2) {
        if (file > 0 && board[square - 17] == knight) return true;
        if (file < 7 && board[square - 15] == knight) return true;
    }
    if (row >= 1) {
        if (file > 1 && board[square - 10] == knight) return true;
        if (file < 6 && board[square - 6] == knight) return true;
    }
    if (row <= 5) {
        if (file > 0 && board[square + 15] == knight) return true;
        if (file < 7 && board[square + 17] == knight) return true;
    }
    if (row <= 6) {
        if (file > 1 && board[square + 6] == knight) return true;
        if (file < 6 && board[square + 10] == knight) return true;
    }

    const int king = PieceSquare[black ? 16 : 0];
    const int rowDistance = RowOf(king) - row;
    const int fileDistance = FileOf(king) - file;
    return king != square && rowDistance >= -1 && rowDistance <= 1 && fileDistance >= -1 &&
           fileDistance <= 1;
}

bool InCheck(int side) {
    const bool black = side == BLACK;
    return SquareAttacked(black ? WHITE : BLACK, PieceSquare[black ? 16 : 0]);
}

namespace {


inline bool IsDiagonalStep(int step) { return step == 7 || step == 9 || step == -7 || step == -9; }

}  // namespace

bool LineThroughAttacked(int side, int square, int through) {
    const int step = Lines.Step[square][through];
    if (step == 0) return false;
    const int sign = side == BLACK ? -1 : 1;
    const int slider = sign * (IsDiagonalStep(step) ? BISHOP : ROOK);
    return LineAttacked(square, step, Lines.StepsToEdge[square][through], slider, sign * QUEEN);
}

bool PieceAttacksSquare(int from, int target) {
    const int piece = Pos.Board[from];
    const int kind = KindOf(piece);
    if (kind == PAWN || kind == KNIGHT || kind == KING) {
        const int rowDistance = RowOf(target) - RowOf(from);
        const int rows = rowDistance < 0 ? -rowDistance : rowDistance;
        const int fileDistance = FileOf(target) - FileOf(from);
        const int files = fileDistance < 0 ? -fileDistance : fileDistance;
        if (kind == PAWN) return files == 1 && rowDistance == (piece > 0 ? -1 : 1);
        if (kind == KNIGHT) return (files == 1 && rows == 2) || (files == 2 && rows == 1);
        return files <= 1 && rows <= 1 && files + rows > 0;
    }
    if (kind == EMPTY) return false;
    const int step = Lines.Step[from][target];
    if (step == 0 || (kind == ROOK && IsDiagonalStep(step)) || (kind == BISHOP && !IsDiagonalStep(step))) return false;
    for (int between = from + step; between != target; between += step)
        if (Pos.Board[between] != EMPTY) return false;
    return true;
}
